// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/report_box.h"

#include <QLatin1Char>
#include <QPlainTextEdit>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace modalsynth {

void MemoReport::appendLine(const std::string& line) {
  // The box's text ends with a line break unless the user has typed after
  // the last one: the line then goes after a line break of its own, so that
  // the typed text keeps its line.
  QTextCursor cursor(memo_->document());
  cursor.movePosition(QTextCursor::End);
  const QString added = QString::fromStdString(line);
  cursor.insertText(cursor.block().text().isEmpty() ? added + QLatin1Char('\n') : QLatin1Char('\n') + added);
  memo_->setTextCursor(cursor);
  // Undo takes back what the user typed, never a report line: what came
  // before the line can no longer be undone either.
  memo_->document()->clearUndoRedoStacks();
  last_ = line;
}

}  // namespace modalsynth
