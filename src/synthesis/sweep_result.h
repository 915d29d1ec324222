// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a sweep found, as plain data for the callers that pass it on, and
// how a caller may have it run.

#include <cstdint>
#include <optional>
#include <vector>

#include "params/parameter_set.h"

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
    Stopped,        // it stopped after the degrees the caller asked for, without its final report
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

// Degrees of a sweep evaluated ahead, apart from the sweep (another worker
// of the page takes a share of a long sweep): the values the sweep would
// compute for them, computed by the same code from the same inputs. A sweep
// given them takes them as they are where its inputs and its degree match,
// and evaluates every other degree itself.
struct KnownDegrees {
  ParameterSet inputs;            // the thirteen inputs they were computed from
  std::uint32_t first = 0;        // the sweep's index of the first (0: the degree alfa1)
  std::vector<float> alfa, e, u;  // one a degree, each applicable and computed without an error
};

// How a sweep may run beyond the usual.
struct SweepOptions {
  std::vector<KnownDegrees> known;  // degrees evaluated ahead
  // Stop after this many degrees, without the final report (0: never): the
  // first share of a sweep whose other shares are evaluated elsewhere.
  std::uint32_t stopAfter = 0;
};

}  // namespace modalsynth
