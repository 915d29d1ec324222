// SPDX-License-Identifier: GPL-3.0-or-later
// modalsynth-example-copy SOURCE TARGET
// Makes TARGET from the example parameter file SOURCE, its numbers written
// with the decimal separator in force now, as the programs make the user's
// own file (parameter_location.h): whole or not at all, and never over a file
// that is there already. Used by the build for the copy beside the programs
// in its bin/ folder; not installed (installed programs make the user's own
// file from the example themselves).

#include <cstdio>
#include <filesystem>

#include "chart/chart_data.h"
#include "cli/cli.h"
#include "report/report_log.h"
#include "session/session.h"

int main(int argc, char** argv) {
  using modalsynth::ParameterOrigin;
  if (argc != 3) {
    std::fprintf(stderr, "usage: modalsynth-example-copy SOURCE TARGET\n");
    return 2;
  }
  modalsynth::SessionRequest request;
  request.source = modalsynth::ParameterSource::copyOfExample(std::filesystem::absolute(argv[1]),
                                                              std::filesystem::absolute(argv[2]));
  request.command = modalsynth::SessionCommand::Locate;
  modalsynth::ParameterSet ps;
  modalsynth::LastLineReport report;
  modalsynth::NullChart chart;
  const modalsynth::SessionResult result = modalsynth::runSession(request, ps, report, chart);
  if (result.origin.kind != ParameterOrigin::Kind::Missing) return 0;
  std::fprintf(stderr, "modalsynth-example-copy: %s\n",
               modalsynth::problemReason(result.origin.notMade, modalsynth::cli::kProblemWords).c_str());
  return 1;
}
