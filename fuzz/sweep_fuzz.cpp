// SPDX-License-Identifier: GPL-3.0-or-later
// The whole sweep command on an arbitrary parameter file: load, sweep and
// final report end, in bounded time, with the echo lines first and then the
// complete final report or exactly one error; the command-line tool prints
// the same lines and at most that one error, and with --json - a document
// that parses and agrees with that report.

#include <stdlib.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "command_outcome.h"
#include "fuzz_target.h"
#include "json_check.h"
#include "report/report_log.h"

namespace modalsynth::fuzz {

namespace {

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + '\n';
  return out;
}

}  // namespace

int sweepInput(const std::uint8_t* data, std::size_t size) {
  static ScratchFile scratch("sweep");
  static const bool pointSeparator = ::setenv("LC_ALL", "C", 1) == 0;  // the tool reads the separator from here
  require(pointSeparator, "cannot set LC_ALL");
  const ParameterFile file(scratch.write(data, size));

  const hardening::SweepOutcome outcome = hardening::runSweep(file, ".");
  const std::string problem = hardening::checkSweep(outcome);
  require(problem.empty(), problem);

  // The tool over the same file, with a point as the decimal separator.
  const std::string path = file.path().string();
  std::ostringstream out, err;
  const int status = cli::run({"--params", path, "--quiet", "sweep"}, out, err);
  require(out.str() == joined(outcome.lines), "the tool's report differs from the sweep's");
  if (outcome.error) {
    require(status == 1, "an error without exit status 1");
    // The error, and for a value that overflowed one line naming it.
    const std::string message = errorBoxText(floatFaultMessage(*outcome.error)) + "\n";
    const std::string named = err.str().substr(std::min(message.size(), err.str().size()));
    require(err.str().starts_with(message) &&
                (named.empty() ||
                 (named.starts_with("modalsynth-cli: [") &&
                  named.ends_with(" is beyond the single-precision range\n") && named.find('\n') == named.size() - 1)),
            "not exactly one error message");
  } else {
    require(status == 0 && err.str().empty(), "a message or a failing status after a complete report");
  }

  // Without --quiet: at most one warning line per key before that, nothing
  // else changed.
  std::ostringstream loudOut, loudErr;
  const int loudStatus = cli::run({"--params", path, "sweep"}, loudOut, loudErr);
  require(loudStatus == status && loudOut.str() == out.str(), "warnings change the report or the exit status");
  const std::string loud = loudErr.str();
  require(loud.ends_with(err.str()), "warnings change the error message");
  std::istringstream warnings(loud.substr(0, loud.size() - err.str().size()));
  // A file without a single key gets one line that says what it looks like.
  int warningLines = 0;
  bool noKey = false;
  for (std::string line; std::getline(warnings, line); ++warningLines) {
    noKey = noKey || line.starts_with("modalsynth-cli: warning: no parameter found in ");
    require(line.starts_with("modalsynth-cli: warning: [") || noKey, "not a warning line: " + line);
  }
  require(warningLines <= 13, "more warnings than keys");
  require(!noKey || warningLines == 1, "more than one line for a file without a key");

  // The same run with the JSON document on standard output: nothing else
  // there, the same error, and every field agreeing with the report.
  std::ostringstream jsonOut, jsonErr;
  const int jsonStatus = cli::run({"--params", path, "--quiet", "sweep", "--json", "-"}, jsonOut, jsonErr);
  require(jsonStatus == status && jsonErr.str() == err.str(), "--json changes the exit status or the error");
  const std::string jsonProblem = hardening::checkJsonDocument(jsonOut.str(), outcome.lines);
  require(jsonProblem.empty(), "JSON document: " + jsonProblem);

  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.find(',') != std::string_view::npos) {
    const std::string commaProblem = hardening::checkSweep(hardening::runSweep(file, ","));
    require(commaProblem.empty(), commaProblem);
  }
  return 0;
}

}  // namespace modalsynth::fuzz

MODALSYNTH_FUZZ_ENTRY(sweepInput)
