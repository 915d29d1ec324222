// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a sweep found, as plain data for the callers that pass it on.

#include <cstdint>
#include <optional>

namespace modalsynth {

// How a sweep ended and what it found, for callers that pass the results on
// (the command-line tool's JSON document). Each field holds what the report
// has said by then: a sweep that an error ended keeps the crossing it had
// reported and has no minimum or optimum.
struct SweepResult {
  enum class End {
    Completed,      // the loop test ended it
    NotApplicable,  // the formula for e stopped applying
    StepStalled,    // the step did not increase alfa
    DegreeLimit,    // kMaxSweepDegrees degrees were evaluated
    NoDegree,       // no degree was evaluated
    Error,          // an arithmetic error ended it
  };
  struct Minimum {
    float alfa, e;
  };
  struct Limit {
    float alfa, u, e;
  };
  struct Optimum {
    float alfa, e, Ke, b2, b1;
  };
  End end = End::Error;
  std::uint32_t degrees = 0;  // evaluated degrees
  std::optional<Minimum> minimum;
  std::optional<Limit> limit;
  std::optional<Optimum> optimum;
};

}  // namespace modalsynth
