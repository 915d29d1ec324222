// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/session.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "params/localized_copy.h"
#include "params/number_syntax.h"
#include "params/parameter_file.h"
#include "params/parameter_location.h"
#include "synthesis/load.h"
#include "synthesis/synthesis.h"

namespace modalsynth {

// The session's view of a source's insides.
struct SessionAccess {
  // SessionAccess is a friend of ParameterSource, so the factories below and locate reach its
  // private fields through these accessors, while the class itself shows only kind() and path().
  static const std::filesystem::path& example(const ParameterSource& s) { return s.example_; }
  static const std::string& contents(const ParameterSource& s) { return s.contents_; }
  // Leaves example_ and contents_ empty. locate reads an empty example as "usual places" rather
  // than "copy of the example".
  static ParameterSource make(ParameterSource::Kind kind, std::filesystem::path path) {
    ParameterSource source;
    source.kind_ = kind;
    source.path_ = std::move(path);
    return source;
  }
  static void setExample(ParameterSource& s, std::filesystem::path example) { s.example_ = std::move(example); }
  static void setContents(ParameterSource& s, std::string contents) { s.contents_ = std::move(contents); }
};

ParameterSource ParameterSource::namedFile(std::filesystem::path path) {
  return SessionAccess::make(Kind::Named, std::move(path));
}

ParameterSource ParameterSource::usualPlaces(std::filesystem::path beside) {
  return SessionAccess::make(Kind::Places, std::move(beside));
}

// This is a Places source like usualPlaces. locate tells the two apart only by whether the example
// path is empty, so an empty `example` here behaves as usualPlaces(target).
ParameterSource ParameterSource::copyOfExample(std::filesystem::path example, std::filesystem::path target) {
  ParameterSource source = SessionAccess::make(Kind::Places, std::move(target));
  SessionAccess::setExample(source, std::move(example));
  return source;
}

// The name is kept in path_, so origin.path and fileRead() carry it for a text as they carry a
// file's path.
ParameterSource ParameterSource::text(std::string contents, std::string name) {
  ParameterSource source = SessionAccess::make(Kind::Text, std::move(name));
  SessionAccess::setContents(source, std::move(contents));
  return source;
}

std::filesystem::path parameterFileInProgramFolder() {
  return std::filesystem::path(executablePath()).parent_path() / kParameterFileName;
}

std::filesystem::path parameterFileNamedLikeProgram() { return parameterFilePathFor(executablePath()); }

std::string regionalSeparator() { return regionalDecimalSeparator(); }

// An empty text is refused before readNumber, so no default can come back as if it were a read
// number.
std::optional<double> numberFromText(const std::string& text, std::string_view decimalSeparator) {
  if (text.empty()) return std::nullopt;
  bool unreadable = false;
  try {
    const double value = readNumber(text, 0, decimalSeparator, unreadable);
    if (unreadable) return std::nullopt;
    return value;
  } catch (const std::exception&) {
    return std::nullopt;  // beyond the double range
  }
}

// For a Text source this gives the text's name, since locate puts it in origin.path. For a Places
// source with a file found but unreadable it gives nullopt, even though origin.path is set.
std::optional<std::filesystem::path> SessionResult::fileRead() const {
  if (origin.kind == ParameterOrigin::Kind::Missing || origin.path.empty() || unreadable) return std::nullopt;
  return origin.path;
}

namespace {

// With no problem this gives a default FileTrouble. Only a System problem carries its error code;
// a folder or non-regular file carries neither path nor code.
FileTrouble troubleOf(const std::optional<FileProblem>& problem) {
  if (!problem) return {};
  switch (problem->kind) {
    case FileProblem::Folder:
      return {FileTrouble::Kind::IsFolder, {}, 0};
    case FileProblem::NotRegular:
      return {FileTrouble::Kind::NotRegularFile, {}, 0};
    case FileProblem::System:
      break;
  }
  return {FileTrouble::Kind::System, {}, problem->error};
}

// NoHome carries no path or code. Every other problem carries the location's problemPath and
// error.
FileTrouble troubleOf(const ParameterLocation& location) {
  using Problem = ParameterLocation::Problem;
  switch (location.problem) {
    case Problem::None:
      return {};
    case Problem::NoHome:
      return {FileTrouble::Kind::NoHome, {}, 0};
    case Problem::NoExample:
      return {FileTrouble::Kind::NoExample, location.problemPath, location.error};
    case Problem::FolderNotMade:
      return {FileTrouble::Kind::FolderNotMade, location.problemPath, location.error};
    case Problem::FileNotWritten:
      break;
  }
  return {FileTrouble::Kind::FileNotWritten, location.problemPath, location.error};
}

ParameterOrigin::Kind originKind(ParameterLocation::Source source) {
  switch (source) {
    case ParameterLocation::Source::Beside:
      return ParameterOrigin::Kind::Beside;
    case ParameterLocation::Source::PerUser:
      return ParameterOrigin::Kind::PerUser;
    case ParameterLocation::Source::Created:
      return ParameterOrigin::Kind::Created;
    case ParameterLocation::Source::Missing:
      break;
  }
  return ParameterOrigin::Kind::Missing;
}

// Finds the parameters of a source into the result, looking once whether
// the file found can be read; the file to load from.
ParameterFile locate(const ParameterSource& source, SessionResult& r) {
  // Each branch sets origin.kind and origin.path. r.decimalSeparator must already be set, since
  // the Places branch passes it to locateParameterFile.
  ParameterOrigin& origin = r.origin;
  switch (source.kind()) {
    // A text returns before the readability check below, so r.unreadable stays at its default for
    // it.
    case ParameterSource::Kind::Text:
      origin.kind = ParameterOrigin::Kind::Text;
      origin.path = source.path();
      return ParameterFile::fromText(SessionAccess::contents(source), source.path());
    case ParameterSource::Kind::Named:
      origin.kind = ParameterOrigin::Kind::Named;
      origin.path = source.path();
      break;
    case ParameterSource::Kind::Places: {
      ParameterPlaces places;
      // An empty example means the usual places for the program beside `path`. Otherwise only the
      // example and the per-user target are filled in, and places.beside (and so origin.beside)
      // stays empty.
      if (SessionAccess::example(source).empty()) {
        places = parameterPlaces(source.path());
      } else {
        places.example = SessionAccess::example(source);
        places.perUser = source.path();
      }
      const ParameterLocation location = locateParameterFile(places, r.decimalSeparator);
      origin.kind = originKind(location.source);
      origin.path = location.path;
      origin.beside = places.beside;
      origin.perUser = places.perUser;
      // This is set from the location whatever its kind; it is empty of trouble whenever the
      // location reports Problem::None.
      origin.notMade = troubleOf(location);
      break;
    }
  }
  ParameterFile file(origin.path);
  // With no file at all the path is empty, which reads as a missing file.
  if (!origin.path.empty()) r.unreadable = troubleOf(file.problem());
  return file;
}

// The one-to-one mapping of the parameter file's text shapes onto the session's, so the result
// does not expose IniShape.
TextShape shapeOf(IniShape shape) {
  switch (shape) {
    case IniShape::Empty:
      return TextShape::Empty;
    case IniShape::NoSections:
      return TextShape::NoSections;
    case IniShape::Utf16WithoutMark:
      return TextShape::Utf16WithoutMark;
    case IniShape::Binary:
      return TextShape::Binary;
    case IniShape::Ini:
      break;
  }
  return TextShape::Ini;
}

// Keeps what the load found in the result, and passes each value not read
// on to the listener as it is found.
class LoadRecorder : public LoadObserver {
 public:
  // Holds a reference to the result, so the result must outlive the recorder. In runSession both
  // are locals of the same call.
  LoadRecorder(SessionResult& result, SessionListener* listener) : result_(result), listener_(listener) {}
  void valueNotRead(const IniLookup& lookup, bool notANumber, double defaultValue) override {
    using Found = IniLookup::Found;
    using Reason = ValueNotRead::Reason;
    // With no file every lookup is NoFile. Nothing is recorded and missing_ stays 0, so
    // noValueFound is never set for a missing file.
    if (lookup.found == Found::NoFile) return;  // the file's own trouble says it all
    const IniEntry& entry = lookup.entry;
    ValueNotRead value{entry.section, entry.key, std::nullopt, Reason::NotANumber, defaultValue};
    switch (lookup.found) {
      case Found::MissingSection:
        value.reason = Reason::MissingSection;
        ++missing_;
        break;
      case Found::MissingKey:
        value.reason = Reason::MissingKey;
        ++missing_;
        break;
      case Found::Entry:
      // This case is not reached after the early return above; it is listed so the switch names
      // every Found value.
      case Found::NoFile:
        value.text = entry.value;
        // The entry exists, so its text is kept. An empty text counts as Empty unless readNumber
        // flagged it; "abc" counts as NotANumber.
        value.reason = notANumber ? Reason::NotANumber : Reason::Empty;
        break;
    }
    // Each lookup that carries a shape overwrites the last, so the shape of the final such lookup
    // is the one reported.
    if (lookup.shape) shape_ = shapeOf(*lookup.shape);
    result_.valuesNotRead.push_back(std::move(value));
  }
  // LoadParameters calls this just before rethrowing the overflow. valuesRead then never comes,
  // which is why runSession calls tell() in its catch.
  void overflowingValue(const IniEntry& entry) override {
    result_.overflowingValue = ValueText{entry.section, entry.key, entry.value};
  }
  void valuesRead() override {
    // Only missing sections and keys count. Example: a text holding only an "[Other]" section
    // misses all 13 lookups, so missing_ reaches 13 and noValueFound is set, falling back to Ini
    // if no lookup carried a shape. A text with all 13 keys present but blank counts 0 missing.
    if (missing_ == kParameterCount) result_.noValueFound = shape_.value_or(TextShape::Ini);
    tell();
  }
  // This is reached only after the echo, so an overflow leaves result_.inputs empty.
  void loaded(const ParameterSet& ps) override { result_.inputs = ps; }
  // Tells the listener once, also when an overflow ended the load.
  void tell() {
    // valuesRead and runSession's catch may both call this, for example when the sweep fails after
    // a complete load. told_ keeps the listener to one call.
    if (told_) return;
    told_ = true;
    if (listener_ != nullptr) listener_->valuesRead(result_);
  }

 private:
  // Matches the thirteen read() calls in LoadParameters. Only when every one of them is missing
  // does noValueFound get set.
  static constexpr int kParameterCount = 13;
  SessionResult& result_;
  SessionListener* listener_;
  int missing_ = 0;
  std::optional<TextShape> shape_;
  bool told_ = false;
};

// The typed degree with the other of the two decimal separators replaced by
// the one in force, when that makes it a number; empty otherwise.
std::string degreeWithSeparator(const std::string& typed, const std::string& sep) {
  // Only "," and "." have an other. Example: "1.46" under "," parses with ".", its first "."
  // becomes "," to give "1,46", and that parses under ",", so "1,46" is returned. Any other
  // separator gives an empty text.
  const std::string other = sep == "," ? "." : sep == "." ? "," : "";
  if (other.empty() || !parseNumber(typed, other)) return {};
  std::string rewritten = typed;
  if (const std::size_t at = rewritten.find(other[0]); at != std::string::npos) rewritten[at] = sep[0];
  return parseNumber(rewritten, sep) ? rewritten : std::string();
}

}  // namespace

// The text is parsed under an empty name, only to run the file's own lookup rules over it.
std::optional<std::string> valueInParameterText(const std::string& text, std::string_view section,
                                                std::string_view key) {
  std::optional<IniEntry> entry = ParameterFile::fromText(text, {}).readEntry(section, key);
  if (!entry) return std::nullopt;
  return std::move(entry->value);
}

// The text is converted to UTF-8 before the value is set, so a UTF-16 text comes back as UTF-8.
std::string parameterTextWithValue(const std::string& text, std::string_view section, std::string_view key,
                                   std::string_view value) {
  return textWithValue(parameterTextAsUtf8(text), section, key, value);
}

std::string exampleWithSeparator(std::string_view example, std::string_view decimalSeparator) {
  return withDecimalSeparator(example, decimalSeparator);
}

// Runs runSession's locate and load steps without a listener or observer. The echo goes to a
// report nobody reads, and only FloatError from the load is turned into empty degrees.
KnownDegrees evaluateSweepShare(const SessionRequest& request, std::uint32_t first, std::uint32_t count,
                                const std::function<void(std::uint32_t evaluated)>& onProgress) {
  SessionResult r;
  r.decimalSeparator = request.decimalSeparator.empty() ? regionalDecimalSeparator() : request.decimalSeparator;
  const ParameterFile file = locate(request.source, r);
  // As in runSession, only a named file stops here. A Places file found unreadable still goes on
  // to the load.
  if (request.source.kind() == ParameterSource::Kind::Named && r.unreadable) return {};
  ParameterSet ps;
  LastLineReport unheard;
  try {
    LoadParameters(ps, file, r.decimalSeparator, unheard);
  } catch (const FloatError&) {
    return {};
  }
  return EvaluateDegrees(ps, first, count, onProgress);
}

KnownDegrees knownDegreesOf(const ChartData& chart, const ParameterSet& inputs) {
  KnownDegrees known;
  known.inputs = inputs;
  const auto& error = chart.series[kSeriesError].points;
  const auto& control = chart.series[kSeriesControl].points;
  // The two series are paired by index, and any extra points in the longer one are dropped.
  const std::size_t n = std::min(error.size(), control.size());
  known.alfa.reserve(n);
  known.e.reserve(n);
  known.u.reserve(n);
  // The points hold the floats widened: narrowing them back is exact.
  for (std::size_t i = 0; i < n; ++i) {
    known.alfa.push_back(static_cast<float>(error[i].x));
    known.e.push_back(static_cast<float>(error[i].y));
    known.u.push_back(static_cast<float>(control[i].y));
  }
  return known;
}

// Example: alfa1 1, alfa2 2.125, alfastep 0.25 give a span of 4.5, so 5 degrees. The test below
// turns a span that is negative, zero or NaN (0/0) into 1. A zero step with alfa2 above alfa1
// gives +inf, which the min caps at kMaxSweepDegrees.
std::uint32_t expectedSweepDegrees(const ParameterSet& inputs) {
  const double span = (static_cast<double>(inputs.alfa2) - inputs.alfa1) / inputs.alfastep;
  if (!(span > 0)) return 1;
  return static_cast<std::uint32_t>(std::min(std::ceil(span), static_cast<double>(kMaxSweepDegrees)));
}

SessionResult runSession(const SessionRequest& request, ParameterSet& ps, ReportSink& report, ChartSink& chart) {
  SessionResult r;
  r.decimalSeparator = request.decimalSeparator.empty() ? regionalDecimalSeparator() : request.decimalSeparator;
  const ParameterFile file = locate(request.source, r);
  // The listener hears the origin before anything is read or refused, so its warnings about the
  // file come first.
  if (request.listener != nullptr) request.listener->located(r);
  if (request.source.kind() == ParameterSource::Kind::Named && r.unreadable) {
    r.end = SessionResult::End::Unreadable;
    return r;
  }
  // The per-user copy may already have been made by locate, even though Locate reads nothing.
  if (request.command == SessionCommand::Locate) {
    r.end = SessionResult::End::Located;
    return r;
  }
  const bool coefficients = request.command == SessionCommand::Coefficients;
  const std::optional<extended> degree =
      coefficients ? parseNumber(request.typedDegree, r.decimalSeparator) : std::nullopt;
  if (coefficients) r.typedDegree = request.typedDegree;
  // The suggestion is worked out only when the typed degree fails to parse, whether or not the
  // command then refuses it.
  if (coefficients && !degree) r.degreeWithSeparator = degreeWithSeparator(request.typedDegree, r.decimalSeparator);
  // Refusing here ends the command before the load, so nothing is echoed and no value is reported
  // as not read.
  if (coefficients && !degree && request.refuseDegreeBeforeLoad) {
    r.end = SessionResult::End::NotANumber;
    return r;
  }
  LoadRecorder recorder(r, request.listener);
  try {
    if (!coefficients) {
      RunSweep(ps, file, r.decimalSeparator, report, chart, &r.sweep, &recorder, request.sweepOptions);
      // A sweep that stopped early still ends as Completed; how it stopped is kept in r.sweep.
      r.end = SessionResult::End::Completed;
    } else if (RunSingleDegree(ps, file, r.decimalSeparator, degree, report, &recorder)) {
      // This takes the degree as the computation stored it in ps.alfa, not as typed.
      r.degree = ps.alfa;
      r.coefficients = SessionResult::Coefficients{ps.alfa, ps.Ke, ps.b2, ps.b1};
      r.end = SessionResult::End::Completed;
    } else {
      // A false return is recorded only after the load and its echo have already run.
      r.end = SessionResult::End::NotANumber;
    }
  } catch (const std::exception& error) {
    // The listener still hears the values when an overflow ended the load before valuesRead.
    recorder.tell();
    r.end = SessionResult::End::Error;
    r.error = errorMessage(error);
  }
  return r;
}

}  // namespace modalsynth
