// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report box as the core's report sink.

#include <string>

#include "report/report_log.h"

class QPlainTextEdit;

namespace modalsynth {

// The line read back is the one appended last, whatever the user has typed
// into the box meanwhile.
class MemoReport : public ReportSink {
 public:
  explicit MemoReport(QPlainTextEdit*& memo) : memo_(memo) {}
  void appendLine(const std::string& line) override;
  std::string lastLine() const override { return last_; }

 private:
  QPlainTextEdit*& memo_;
  std::string last_;
};

}  // namespace modalsynth
