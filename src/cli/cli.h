// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command-line tool over the core:
//   modalsynth-cli [--params FILE] sweep [--csv FILE] [--plot FILE.png|FILE.svg [--size WxH]]
//   modalsynth-cli [--params FILE] coefficients DEGREE
//   modalsynth-cli [--params FILE] path
//   modalsynth-cli --help | --version
// Report lines go to out, one per line; errors to err. Exit status: 0 done,
// 1 an arithmetic or output error, 2 a degree that is not a number or a
// usage error.

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "chart/chart_data.h"
#include "chart/chart_texts.h"
#include "chart/range.h"
#include "report/messages.h"
#include "session/file_trouble.h"
#include "session/session.h"

namespace modalsynth::cli {

// Renders a sweep's chart to an image file, the whole sweep or an alfa range
// with the value axes fitted to it; set by a build that has the chart view.
// Returns an error text, empty on success.
using PlotFunction = std::function<std::string(const ChartData&, const ChartTexts&, const std::string& path, int width,
                                               int height, const std::optional<Range>& alfa)>;

struct Options {
  PlotFunction plot;  // empty: --plot is refused
};

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const Options& options = {});

// Why the parameter file could not be made or read, in the tool's words.
inline constexpr ProblemWords kProblemWords{msg::cli::kNoHome,
                                            msg::cli::kExampleUnreadable,
                                            msg::cli::kFolderNotMade,
                                            msg::cli::kFileNotWritten,
                                            msg::cli::kIsFolder,
                                            msg::cli::kNotRegularFile,
                                            ": ",
                                            ""};

// Makes `target` from the example parameter file `example`, its numbers
// written with the decimal separator in force, as the programs make the
// user's own file: whole or not at all, never over a file that is there.
// 0, or 1 after saying on err why it could not.
int makeExampleCopy(const std::string& example, const std::string& target, std::ostream& err);

// The line for standard error about where the parameter file came from: it
// was made from the example, there is none, or it is there but cannot be
// read; empty when there is nothing to say.
std::string locationNote(const SessionResult& result);

}  // namespace modalsynth::cli
