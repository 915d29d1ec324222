// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A notice inside the window, not a message box: a few lines of text with a
// button that opens the parameter file, or one that copies a path to the
// clipboard, and one that closes the notice. Escape closes it too, wherever
// the focus is in the window, unless the focused control uses the key itself
// (a drag on the chart). Screen readers hear it as an alert when it appears.

#include <QFrame>
#include <QString>

class QLabel;
class QPushButton;
class QToolButton;

namespace modalsynth {

class NoticeBar : public QFrame {
  Q_OBJECT

 public:
  explicit NoticeBar(QWidget* window);

  // Shows the text (replacing any shown before). With a path to copy the
  // notice offers the copy button in place of the open button; the focus on
  // the one goes to the other. The open button's tooltip names the window's
  // shortcut for the same.
  void showNotice(const QString& text, const QString& pathToCopy = QString());
  void setOpenShortcutText(const QString& shortcut);
  QString text() const;
  // The path the copy button puts on the clipboard while the notice shows it.
  QString pathToCopy() const;

  QLabel* label() const { return label_; }
  QPushButton* openButton() const { return open_; }
  QPushButton* copyButton() const { return copy_; }
  QToolButton* closeButton() const { return close_; }

  // The height the notice needs at a width, its text wrapped at blanks and
  // after the slashes of paths.
  int heightForWidth(int width) const override;
  bool hasHeightForWidth() const override { return true; }

 signals:
  void openRequested();
  // Shown or hidden: the window makes room for it or takes the room back.
  void shownChanged(bool shown);

 public slots:
  void dismiss();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* label_;
  QPushButton* open_;
  QPushButton* copy_;
  QToolButton* close_;
  QString text_;
  QString path_;
};

}  // namespace modalsynth
