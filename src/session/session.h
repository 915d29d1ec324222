// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One command from start to result, for every front end: where the
// parameters come from, the decimal separator and the command in; the
// report lines and the chart's points out through the sinks, and what was
// found on the way in one result. The front ends only render that result
// (the command-line tool as text, JSON and an exit status; the window as its
// notice and boxes; the page as its notice and dialog).
//
// The steps: find the parameter file (making the per-user copy from the
// example when there is none, parameter_location.h), look once whether it
// can be read, parse the typed degree, load and echo the thirteen inputs,
// run the command. Nothing escapes as an exception: an error that ends the
// command is in the result, after what the command had written.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_data.h"
#include "chart/chart_sink.h"
#include "params/parameter_set.h"
#include "report/report_log.h"
#include "session/file_trouble.h"
#include "synthesis/sweep_result.h"

namespace modalsynth {

// Where a command's parameters come from.
class ParameterSource {
 public:
  enum class Kind {
    Named,   // a file the user named: read as it is, never made
    Places,  // the file beside the program, else the per-user file (made from the example)
    Text,    // a text held in memory, read with the file's rules
  };

  // A file the user named.
  static ParameterSource namedFile(std::filesystem::path path);
  // The usual places for a program whose file beside it is `beside`, under
  // the environment now (parameter_location.h).
  static ParameterSource usualPlaces(std::filesystem::path beside);
  // The per-user file made from this example when it is not there: the
  // build's own copy beside the programs.
  static ParameterSource copyOfExample(std::filesystem::path example, std::filesystem::path target);
  // A parameter text held in memory; `name` is what the result calls it.
  static ParameterSource text(std::string contents, std::string name);

  Kind kind() const { return kind_; }
  // The named file, the file beside the program, the copy's target, or the
  // text's name.
  const std::filesystem::path& path() const { return path_; }

 private:
  friend struct SessionAccess;
  Kind kind_ = Kind::Named;
  std::filesystem::path path_;
  std::filesystem::path example_;  // copyOfExample
  std::string contents_;           // text
};

// modalsynth.txt in the folder of the running program (the command-line
// tool's file beside it).
std::filesystem::path parameterFileInProgramFolder();
// The running program's own path with ".txt" for its extension (the
// window's file beside it).
std::filesystem::path parameterFileNamedLikeProgram();
// The decimal separator of the user's regional settings, read now.
std::string regionalSeparator();
// A number written with the parameter file's syntax and this separator,
// rounded to double; nullopt for a text that is not a number or lies beyond
// the double range.
std::optional<double> numberFromText(const std::string& text, std::string_view decimalSeparator);

struct SessionResult;
struct ValueNotRead;

// For a front end that tells what was found as it is found (the
// command-line tool's warnings come before the report lines they concern).
class SessionListener {
 public:
  virtual ~SessionListener() = default;
  // The parameters are located: the result's origin and `unreadable` are set.
  virtual void located(const SessionResult& /*result*/) {}
  // The load has read the thirteen values (or ended at one that overflows):
  // the result's valuesNotRead, noValueFound and overflowingValue are set.
  virtual void valuesRead(const SessionResult& /*result*/) {}
};

enum class SessionCommand {
  Locate,        // find (or make) the parameter file; nothing is read
  Sweep,         // the stability-degree sweep
  Coefficients,  // the coefficients for a typed degree
};

struct SessionRequest {
  ParameterSource source = ParameterSource::namedFile({});
  // The separator numbers are read with; empty: the regional one.
  std::string decimalSeparator;
  SessionCommand command = SessionCommand::Sweep;
  std::string typedDegree;  // Coefficients
  // A typed degree that is not a number ends the command before anything is
  // read (the command-line tool), rather than after the load and its echo
  // (the window).
  bool refuseDegreeBeforeLoad = false;
  SessionListener* listener = nullptr;
  // Sweep: degrees evaluated ahead by other workers, and where to stop
  // (sweep_result.h).
  SweepOptions sweepOptions;
};

// A parameter text as the page edits it, by the file's own rules
// (parameter_file.h): the text of section/key's value as a lookup reads it
// (nullopt when the key is not there); the text with that value set, in
// its line or a line added (a UTF-16 text becomes UTF-8 first); and the
// example with its numbers written with a decimal separator, as the per-user
// file is made from it.
std::optional<std::string> valueInParameterText(const std::string& text, std::string_view section,
                                                std::string_view key);
std::string parameterTextWithValue(const std::string& text, std::string_view section, std::string_view key,
                                   std::string_view value);
std::string exampleWithSeparator(std::string_view example, std::string_view decimalSeparator);

// A share of the sweep a request asks for, evaluated on its own for a
// sweep elsewhere to take (KnownDegrees): the degrees first .. first +
// count − 1 over the inputs the request's parameters load to; none when
// they cannot be loaded. onProgress, when given, hears the number evaluated
// now and then.
KnownDegrees evaluateSweepShare(const SessionRequest& request, std::uint32_t first, std::uint32_t count,
                                const std::function<void(std::uint32_t evaluated)>& onProgress = {});
// The degrees a sweep over these inputs drew on its chart, as known degrees
// for a later sweep over the same inputs (the first share, stopped).
KnownDegrees knownDegreesOf(const ChartData& chart, const ParameterSet& inputs);
// The number of degrees a sweep over these inputs is expected to evaluate,
// as far as its inputs tell (at most the sweep's limit; at least 1).
std::uint32_t expectedSweepDegrees(const ParameterSet& inputs);

// Where the parameters came from.
struct ParameterOrigin {
  enum class Kind {
    Named,    // the file the user named
    Beside,   // the file beside the program
    PerUser,  // the per-user file, there already
    Created,  // the per-user file, made now from the example
    Missing,  // none could be found or made: every value reads as missing
    Text,     // a text held in memory
  };
  Kind kind = Kind::Missing;
  std::filesystem::path path;     // the file read (the text's name); empty when Missing
  std::filesystem::path beside;   // Places: the file beside the program
  std::filesystem::path perUser;  // Places: the per-user file; empty when no home folder is known
  // Missing: why the per-user file could not be made.
  FileTrouble notMade;
};

// A value the load could not read, so that the default stands in for it.
struct ValueNotRead {
  enum class Reason { MissingSection, MissingKey, Empty, NotANumber };
  std::string section;  // as the file spells it (as asked for when missing)
  std::string key;
  std::optional<std::string> text;  // the value text, where there is one
  Reason reason = Reason::NotANumber;
  double standIn = 0.1;  // the value read in its place
};

// A value as the file spells it: its section, its key and its text.
struct ValueText {
  std::string section;
  std::string key;
  std::string value;
};

// What a parameter text in which not one value was found looks like.
enum class TextShape {
  Ini,               // a text with section lines (none of them held a value)
  Empty,             // nothing but blanks and line ends
  NoSections,        // a text without a single section line
  Utf16WithoutMark,  // UTF-16 text without a byte-order mark
  Binary,            // NUL or other control bytes: not a text
};

struct SessionResult {
  // How the command ended.
  enum class End {
    Located,     // Locate: done
    Unreadable,  // the named file cannot be read: nothing ran
    NotANumber,  // Coefficients: the typed degree is not a number
    Completed,   // the command ran to its end (a sweep's own ending is in `sweep`)
    Error,       // an error ended it (`error`)
  };

  ParameterOrigin origin;
  std::string decimalSeparator;  // the one the numbers were read with
  // Why the file that was found cannot be read; None when it can (or when
  // there is none).
  FileTrouble unreadable;
  // Every value the load could not read, in the order they are read (none
  // when there was no file to read, or it could not be read).
  std::vector<ValueNotRead> valuesNotRead;
  // Not one of the thirteen keys was found in the file: what it looks like.
  std::optional<TextShape> noValueFound;
  // The value whose number lies beyond the double or single-precision range
  // and so ended the load with the overflow error.
  std::optional<ValueText> overflowingValue;
  // The thirteen inputs, once the load is complete.
  std::optional<ParameterSet> inputs;
  // Coefficients: a typed degree that is not a number but would be one with
  // the other of the two decimal separators, written with the one in force
  // ("1.46" typed under ",": "1,46"); empty otherwise.
  std::string degreeWithSeparator;
  std::string typedDegree;  // Coefficients: the degree as typed
  // Coefficients: the typed degree, stored as a single, when it is a number.
  std::optional<float> degree;
  // Coefficients: the coefficients reported for it.
  struct Coefficients {
    float alfa, Ke, b2, b1;
  };
  std::optional<Coefficients> coefficients;
  // Sweep: how it ended and what it found.
  SweepResult sweep;
  End end = End::Error;
  // The error's message (the error box appends its full stop); empty when none.
  std::string error;

  // The file whose values were read: the path, unless there was none or it
  // could not be read.
  std::optional<std::filesystem::path> fileRead() const;
};

// The text of an error that ends a command: an arithmetic error's from the
// message catalogue, any other's own (for the front ends' own errors, such
// as start-up's).
std::string errorMessage(const std::exception& error);

// Runs one command. The parameter set receives the inputs and coefficients
// as the computation writes them; report lines and chart points go to the
// sinks as they are made.
SessionResult runSession(const SessionRequest& request, ParameterSet& ps, ReportSink& report, ChartSink& chart);

}  // namespace modalsynth
