// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "chart/chart_size.h"
#include "cli/json_report.h"
#include "report/messages.h"
#include "report/number_text.h"
#include "report/shown_text.h"
#include "session/chart_words.h"
#include "session/sweep_csv.h"

namespace modalsynth::cli {

namespace {

const std::string kPrefix = std::string(msg::cli::kCliName) + ": ";

// What the command line asks for.
struct Invocation {
  std::string params;
  std::optional<std::string> command;
  std::string degree;
  std::string csvPath, plotPath, jsonPath;
  bool quiet = false;
  int width = kChartWidth, height = kChartHeight;
  bool sizeGiven = false;
  std::set<std::string> seen;  // the options given so far
  std::optional<Range> alfa;   // --alfa FROM:TO

  bool jsonToOut() const { return jsonPath == "-"; }
  bool csvToOut() const { return csvPath == "-"; }
};

// Keeps each report line for the JSON document and, unless the document
// takes standard output, writes it as it is appended, so that lines written
// before an error stay on the output.
class StreamReport : public ReportSink {
 public:
  explicit StreamReport(std::ostream* out) : out_(out) {}
  void appendLine(const std::string& line) override {
    if (out_ != nullptr) *out_ << line << '\n';
    lines.push_back(line);
  }
  std::string lastLine() const override { return lines.empty() ? std::string() : lines.back(); }
  std::vector<std::string> lines;

 private:
  std::ostream* out_;
};

// A value text for a warning line: quoted, with control characters, quotes
// and backslashes escaped so that the line stays one line on a terminal.
std::string quotedText(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '"' || text[i] == '\\') {
      out += '\\';
      out += text[i++];
    } else {
      i = appendShownCharacter(out, text, i);
    }
  }
  return out + "\"";
}

const char* shapeWords(TextShape shape) {
  switch (shape) {
    case TextShape::Empty:
      return msg::cli::kShapeEmpty;
    case TextShape::NoSections:
      return msg::cli::kShapeNoSections;
    case TextShape::Utf16WithoutMark:
      return msg::cli::kShapeUtf16;
    case TextShape::Binary:
      return msg::cli::kShapeBinary;
    case TextShape::Ini:
      break;
  }
  return msg::cli::kShapeIni;
}

// "[Data] x2", as the file spells it.
std::string bracketed(std::string_view section) {
  std::string out = "[";
  out += shownText(section);
  out += ']';
  return out;
}
std::string valueName(const std::string& section, const std::string& key) {
  return bracketed(section) + " " + shownText(key);
}

// The warning about a value the load could not read.
std::string valueWarning(const ValueNotRead& value, const SessionResult& result) {
  using Reason = ValueNotRead::Reason;
  std::string line = kPrefix + msg::cli::kWarning + valueName(value.section, value.key);
  switch (value.reason) {
    case Reason::NotANumber:
      line += " = " + quotedText(value.text.value_or(std::string())) + msg::cli::kNotANumber +
              quotedText(result.decimalSeparator);
      break;
    case Reason::Empty:
      line += msg::cli::kEmpty;
      break;
    case Reason::MissingKey:
      line += msg::cli::kMissingKey;
      break;
    case Reason::MissingSection:
      line += msg::cli::kMissingSection + bracketed(value.section) + msg::cli::kInTheFile;
      break;
  }
  return line + "; " + shortestNumberText(value.standIn) + msg::cli::kIsUsed;
}

// Warns, as the session finds them, where the parameter file came from and
// each value the load could not read; a file without a single one of the
// keys, in one line.
class Warnings : public SessionListener {
 public:
  Warnings(std::ostream& err, bool quiet, bool path) : err_(err), quiet_(quiet), path_(path) {}
  void located(const SessionResult& result) override {
    // path tells a place it cannot use as its error, after the session.
    if (path_ && (result.origin.path.empty() || result.unreadable)) return;
    if (std::string note = locationNote(result); !note.empty() && !quiet_) err_ << note << '\n';
  }
  void valuesRead(const SessionResult& result) override {
    if (quiet_) return;
    if (result.noValueFound) {
      err_ << kPrefix << msg::cli::kWarning << msg::cli::kNoValueIn << shownText(result.origin.path.string()) << ": "
           << shapeWords(*result.noValueFound) << msg::cli::kEveryValueDefault << '\n';
      return;
    }
    for (const ValueNotRead& value : result.valuesNotRead) err_ << valueWarning(value, result) << '\n';
  }

 private:
  std::ostream& err_;
  bool quiet_;
  bool path_;
};

// Writes a file through `write`; why it could not be written, or empty.
template <class Write>
std::string writeFile(const std::string& path, Write&& write) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return msg::cli::kCannotWrite + path;
  write(file);
  file.flush();
  return file ? std::string() : msg::cli::kCannotWrite + path;
}

// WxH within the range both image formats draw at the size asked for.
bool parseSize(const std::string& text, int& width, int& height) {
  std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  auto number = [](std::string_view s, int& v, int least) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc{} && end == s.data() + s.size() && v >= least && v <= msg::cli::kPlotMaxSide;
  };
  return number(std::string_view(text).substr(0, x), width, msg::cli::kPlotMinWidth) &&
         number(std::string_view(text).substr(x + 1), height, msg::cli::kPlotMinHeight);
}

// FROM:TO, each written with the regional decimal separator or a point, FROM
// below TO by more than the numbers' resolution.
bool parseAlfaRange(const std::string& text, Range& range) {
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  const std::string sep = regionalSeparator();
  auto number = [&](const std::string& part, double& v) {
    for (const std::string& s : {sep, std::string(".")}) {
      if (const std::optional<double> read = numberFromText(part, s)) {
        v = *read;
        return std::isfinite(v);
      }
    }
    return false;
  };
  return number(text.substr(0, colon), range.min) && number(text.substr(colon + 1), range.max) &&
         range.min < range.max && range.resolvable();
}

int usage(std::ostream& err, const std::string& problem) {
  if (!problem.empty()) err << kPrefix << problem << '\n';
  err << msg::cli::kCliUsage;
  return 2;
}

std::string lowerExtension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Why an output file cannot be written where it is asked for, found before
// anything runs: its folder is missing, or the path is a folder itself.
// Empty when the path may be written.
std::string outputPathProblem(const std::string& option, const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return option + ' ' + path + msg::cli::kOutputIsFolder;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) return msg::cli::kNoFolder + option + ' ' + path;
  return {};
}

// Reads one argument into the invocation; a usage error's text, or empty.
// `i` moves past the argument's values.
std::string takeArgument(const std::vector<std::string>& args, std::size_t& i, Invocation& inv) {
  const std::string& a = args[i];
  if (a.starts_with("-") && a != "-" && !inv.seen.insert(a == "-q" ? "--quiet" : a).second)
    return a + msg::cli::kOptionTwice;
  auto value = [&](std::string& into) {
    if (i + 1 >= args.size()) return false;
    into = args[++i];
    return true;
  };
  if (a == "--params") {
    if (!value(inv.params) || inv.params.empty()) return "--params needs a file";
  } else if (a == "--json") {
    if (!value(inv.jsonPath) || inv.jsonPath.empty()) return "--json needs a file, or - for standard output";
  } else if (a == "--quiet" || a == "-q") {
    inv.quiet = true;
  } else if (!inv.command && (a == "sweep" || a == "coefficients" || a == "path")) {
    inv.command = a;
    if (a == "coefficients" && !value(inv.degree)) return "coefficients needs a degree";
  } else if (inv.command == "sweep" && a == "--csv") {
    if (!value(inv.csvPath) || inv.csvPath.empty()) return "--csv needs a file";
  } else if (inv.command == "sweep" && a == "--plot") {
    if (!value(inv.plotPath) || inv.plotPath.empty()) return "--plot needs a file";
  } else if (inv.command == "sweep" && a == "--size") {
    std::string size;
    if (!value(size) || !parseSize(size, inv.width, inv.height)) return msg::cli::kSizeRange;
    inv.sizeGiven = true;
  } else if (inv.command == "sweep" && a == "--alfa") {
    Range range;
    if (std::string text; !value(text) || !parseAlfaRange(text, range)) return msg::cli::kAlfaRange;
    inv.alfa = range;
  } else if (inv.command != "sweep" && (a == "--csv" || a == "--plot" || a == "--size" || a == "--alfa")) {
    return a + (inv.command ? msg::cli::kOnlyWithSweep : msg::cli::kAfterSweep);
  } else {
    return "unexpected argument '" + a + "'";
  }
  return {};
}

// Reads the arguments and checks what only the whole command line tells; an
// exit status when the run ends here (help, version, a usage error).
std::optional<int> parseArguments(const std::vector<std::string>& args, Invocation& inv, std::ostream& out,
                                  std::ostream& err) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h" || a == "--version") {
      if (args.size() != 1) return usage(err, a + msg::cli::kStandsAlone);
      if (a == "--version")
        out << msg::cli::kCliName << ' ' << MODALSYNTH_VERSION << '\n';
      else
        out << msg::cli::kCliUsage << msg::cli::kCliHelp;
      return 0;
    }
    if (std::string problem = takeArgument(args, i, inv); !problem.empty()) return usage(err, problem);
  }
  if (!inv.command) return usage(err, "no command given");
  if (inv.command == "path" && !inv.jsonPath.empty()) return usage(err, "--json goes with sweep or coefficients");
  if (inv.sizeGiven && inv.plotPath.empty()) return usage(err, "--size goes with --plot");
  if (inv.alfa && inv.plotPath.empty()) return usage(err, "--alfa goes with --plot");
  if (!inv.plotPath.empty()) {
    const std::string ext = lowerExtension(inv.plotPath);
    if (ext != ".png" && ext != ".svg")
      return usage(err, msg::cli::kPlotExtension + (ext.empty() ? std::string("'") + inv.plotPath + "'" : ext));
  }
  if (inv.jsonToOut() && inv.csvToOut()) return usage(err, msg::cli::kOneStandardOutput);
  return std::nullopt;
}

// Checks, before anything runs, that the outputs can be written and drawn.
std::optional<int> checkOutputs(const Invocation& inv, const Options& options, std::ostream& err) {
  for (const auto& [option, path] :
       {std::pair{"--csv", inv.csvPath}, {"--plot", inv.plotPath}, {"--json", inv.jsonPath}}) {
    if (path.empty() || (path == "-" && std::string_view(option) != "--plot")) continue;
    if (std::string problem = outputPathProblem(option, path); !problem.empty()) {
      err << kPrefix << problem << '\n';
      return 2;
    }
  }
  if (!inv.plotPath.empty() && !options.plot) {
    err << kPrefix << msg::cli::kNoChartView << '\n';
    return 2;
  }
  return std::nullopt;
}

SessionRequest requestFor(const Invocation& inv, SessionListener& listener) {
  SessionRequest request;
  request.source = inv.params.empty() ? ParameterSource::usualPlaces(parameterFileInProgramFolder())
                                      : ParameterSource::namedFile(inv.params);
  request.command = inv.command == "sweep"          ? SessionCommand::Sweep
                    : inv.command == "coefficients" ? SessionCommand::Coefficients
                                                    : SessionCommand::Locate;
  request.typedDegree = inv.degree;
  // A degree that is not a number: nothing runs, not even the load, so that
  // exit status 2 always means nothing ran. (The window loads and echoes
  // first, then tells.)
  request.refuseDegreeBeforeLoad = true;
  request.listener = &listener;
  return request;
}

// The JSON document of a command's result, to its file or standard output;
// the exit status, made 1 when the document cannot be written.
int writeJson(const Invocation& inv, const SessionResult& result, const StreamReport& report, int status,
              std::ostream& out, std::ostream& err) {
  if (inv.jsonPath.empty()) return status;
  JsonReport json;
  json.command = *inv.command;
  if (std::optional<std::filesystem::path> file = result.fileRead()) json.parameterFile = file->string();
  json.decimalSeparator = result.decimalSeparator;
  json.parameters = result.inputs;
  json.report = report.lines;
  json.sweep = result.sweep;
  json.coefficients = result.coefficients;
  json.valuesNotRead = result.valuesNotRead;
  if (result.end == SessionResult::End::NotANumber) {
    json.end = "not_a_number";
    json.error = msg::kDegreeRequired;
  } else if (result.end == SessionResult::End::Error) {
    json.end = "error";
    json.error = errorBoxText(result.error);
  } else {
    json.end = "completed";
  }
  const std::string document = json.document();
  if (inv.jsonToOut()) {
    out << document;
    out.flush();
  } else if (std::string problem = writeFile(inv.jsonPath, [&](std::ostream& to) { to << document; });
             !problem.empty()) {
    err << kPrefix << problem << '\n';
    if (status == 0) status = 1;
  }
  return status;
}

// The sweep's outputs beside the report: the CSV and the chart; 1 when one
// cannot be written.
int writeSweepOutputs(const Invocation& inv, const ChartData& data, const Options& options, std::ostream& out,
                      std::ostream& err) {
  int status = 0;
  if (inv.csvToOut()) {
    out << sweepCsv(data);
    out.flush();
  } else if (!inv.csvPath.empty()) {
    if (std::string problem = writeFile(inv.csvPath, [&](std::ostream& to) { to << sweepCsv(data); });
        !problem.empty()) {
      err << kPrefix << problem << '\n';
      status = 1;
    }
  }
  if (!inv.plotPath.empty()) {
    if (std::string problem = options.plot(data, chartTexts(), inv.plotPath, inv.width, inv.height, inv.alfa);
        !problem.empty()) {
      err << kPrefix << problem << '\n';
      status = 1;
    }
  }
  return status;
}

// What a command's result means for the user: its messages and outputs, and
// the exit status.
int render(const Invocation& inv, const SessionResult& result, const StreamReport& report, const ChartData& data,
           const Options& options, std::ostream& out, std::ostream& err) {
  using End = SessionResult::End;
  if (result.end == End::Unreadable) {
    err << kPrefix << msg::cli::kCannotReadParams << shownText(inv.params) << ": "
        << problemReason(result.unreadable, kProblemWords) << '\n';
    return 2;
  }
  if (result.end == End::Located) {
    // No file it could use, whatever the reason: that reason, and status 1.
    if (result.origin.path.empty() || result.unreadable) {
      std::string note = locationNote(result);
      if (note.ends_with(msg::cli::kEveryValueDefault))
        note.resize(note.size() - std::string_view(msg::cli::kEveryValueDefault).size());
      err << note << '\n';
      return 1;
    }
    out << result.origin.path.string() << '\n';
    return 0;
  }
  out.flush();
  int status = 0;
  if (result.end == End::NotANumber) {
    err << msg::kDegreeRequired << '\n';
    if (!result.degreeWithSeparator.empty())
      err << kPrefix << msg::cli::kDegreeSeparator << quotedText(result.decimalSeparator) << msg::cli::kDegreeWrite
          << shownText(result.degreeWithSeparator) << msg::cli::kDegreeFor << shownText(result.typedDegree) << '\n';
    status = 2;
  } else if (result.end == End::Error) {
    err << errorBoxText(result.error) << '\n';
    if (const std::optional<ValueText>& value = result.overflowingValue)
      err << kPrefix << valueName(value->section, value->key) << " = " << quotedText(value->value)
          << msg::cli::kOverflowBeyond << '\n';
    status = 1;
  }
  if (inv.command == "sweep") {
    out.flush();
    if (int written = writeSweepOutputs(inv, data, options, out, err); written != 0) status = written;
  }
  return writeJson(inv, result, report, status, out, err);
}

}  // namespace

std::string locationNote(const SessionResult& result) {
  const ParameterOrigin& origin = result.origin;
  switch (origin.kind) {
    case ParameterOrigin::Kind::Created:
      return kPrefix + msg::cli::kCreated + shownText(origin.path.string()) + msg::cli::kFromExample;
    case ParameterOrigin::Kind::Missing: {
      std::string line =
          origin.perUser.empty()
              ? kPrefix + msg::cli::kNoParameterFileBeside + shownText(origin.beside.string()) + msg::cli::kExists
              : kPrefix + msg::cli::kNoParameterFile + shownText(origin.beside.string()) + msg::cli::kNor +
                    shownText(origin.perUser.string()) + msg::cli::kExists;
      return line + msg::cli::kCannotBeMade + problemReason(origin.notMade, kProblemWords) + ")" +
             msg::cli::kEveryValueDefault;
    }
    case ParameterOrigin::Kind::Beside:
    case ParameterOrigin::Kind::PerUser:
      break;
    case ParameterOrigin::Kind::Named:
    case ParameterOrigin::Kind::Text:
      return {};  // a file the user named says why it cannot be read on its own
  }
  if (result.unreadable)
    return kPrefix + msg::cli::kCannotReadParams + shownText(origin.path.string()) + ": " +
           problemReason(result.unreadable, kProblemWords) + msg::cli::kEveryValueDefault;
  return {};
}

int makeExampleCopy(const std::string& example, const std::string& target, std::ostream& err) {
  SessionRequest request;
  request.source =
      ParameterSource::copyOfExample(std::filesystem::absolute(example), std::filesystem::absolute(target));
  request.command = SessionCommand::Locate;
  ParameterSet ps;
  LastLineReport report;
  NullChart chart;
  const SessionResult result = runSession(request, ps, report, chart);
  if (result.origin.kind != ParameterOrigin::Kind::Missing) return 0;
  err << "modalsynth-example-copy: " << problemReason(result.origin.notMade, kProblemWords) << '\n';
  return 1;
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const Options& options) {
  Invocation inv;
  if (std::optional<int> status = parseArguments(args, inv, out, err)) return *status;
  if (std::optional<int> status = checkOutputs(inv, options, err)) return *status;

  Warnings warnings(err, inv.quiet, inv.command == "path");
  const SessionRequest request = requestFor(inv, warnings);
  // Standard output holds only the report lines, the CSV or the document.
  StreamReport report(inv.jsonToOut() || inv.csvToOut() ? nullptr : &out);
  ChartData data;
  RecordingChart recording(data);
  NullChart null;
  const bool record = !inv.csvPath.empty() || !inv.plotPath.empty();
  ParameterSet ps;
  const SessionResult result = runSession(request, ps, report, record ? static_cast<ChartSink&>(recording) : null);
  return render(inv, result, report, data, options, out, err);
}

}  // namespace modalsynth::cli
