// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window's tests share: the shipped example, the parameter file
// beside the test program (the window's own), and a report sink that keeps
// the lines as the report box shows them.

#include <QString>
#include <QStringList>
#include <fstream>
#include <sstream>
#include <string>

#include "params/parameter_file.h"
#include "report/report_log.h"

namespace modalsynth::guitest {

inline QString u8(const char* s) { return QString::fromUtf8(s); }

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline const std::string& exampleParameters() {
  static const std::string text = readFile(MODALSYNTH_SOURCE_DIR "/examples/modalsynth.txt");
  return text;
}

// The parameter file the window reads: the one beside the test program.
inline std::string parameterPath() { return parameterFilePathFor(executablePath()).string(); }
inline void writeParameters(const std::string& text) { std::ofstream(parameterPath(), std::ios::binary) << text; }

class ReportLines : public ReportSink {
 public:
  void appendLine(const std::string& line) override { lines.push_back(QString::fromStdString(line)); }
  std::string lastLine() const override { return lines.empty() ? "" : lines.back().toStdString(); }
  QStringList lines;
};

}  // namespace modalsynth::guitest
