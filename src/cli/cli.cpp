// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "chart/chart_size.h"
#include "cli/json_report.h"
#include "params/number_syntax.h"
#include "params/parameter_file.h"
#include "params/parameter_location.h"
#include "report/messages.h"
#include "report/number_text.h"
#include "synthesis/synthesis.h"

namespace modalsynth::cli {

namespace {

const std::string kPrefix = std::string(msg::cli::kCliName) + ": ";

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
std::string shownText(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Warns about each value the load could not read and keeps the inputs once
// the load is complete.
class LoadWatcher : public LoadObserver {
 public:
  LoadWatcher(std::ostream& err, bool quiet, std::string_view separator)
      : err_(err), quiet_(quiet), separator_(separator) {}
  void unreadableValue(const IniEntry& entry, double defaultValue) override {
    if (quiet_) return;
    err_ << kPrefix << msg::cli::kWarning << '[' << entry.section << "] " << entry.key << " = "
         << shownText(entry.value) << msg::cli::kNotANumber << shownText(separator_) << "; "
         << shortestNumberText(defaultValue) << msg::cli::kIsUsed << '\n';
  }
  void loaded(const ParameterSet& ps) override { inputs = ps; }
  std::optional<ParameterSet> inputs;

 private:
  std::ostream& err_;
  bool quiet_;
  std::string_view separator_;
};

std::string shortest(double value) {
  const std::string text = numberText(value, NumberNotation::General, 9);
  return text.empty() ? std::string("nan") : text;
}

void writeCsv(const ChartData& data, std::ostream& csv) {
  csv << "alfa,e,u,u0\n";
  const auto& e = data.series[kSeriesError].points;
  const auto& u = data.series[kSeriesControl].points;
  const auto& level = data.series[kSeriesLevel].points;
  for (std::size_t i = 0; i < e.size() && i < u.size() && i < level.size(); ++i)
    csv << shortest(e[i].x) << ',' << shortest(e[i].y) << ',' << shortest(u[i].y) << ',' << shortest(level[i].y)
        << '\n';
}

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

}  // namespace

std::string unreadableReason(const ParameterFile& file) {
  const std::optional<FileProblem> problem = file.problem();
  return problem ? problemReason(*problem, kProblemWords) : std::string();
}

std::string locationNote(const ParameterLocation& location) {
  switch (location.source) {
    case ParameterLocation::Source::Created:
      return kPrefix + msg::cli::kCreated + location.path.string() + msg::cli::kFromExample;
    case ParameterLocation::Source::Missing: {
      const ParameterPlaces& places = location.places;
      std::string line = places.perUser.empty()
                             ? kPrefix + msg::cli::kNoParameterFileBeside + places.beside.string() + msg::cli::kExists
                             : kPrefix + msg::cli::kNoParameterFile + places.beside.string() + msg::cli::kNor +
                                   places.perUser.string() + msg::cli::kExists;
      return line + msg::cli::kCannotBeMade + problemReason(location, kProblemWords) + ")" +
             msg::cli::kEveryValueDefault;
    }
    case ParameterLocation::Source::Beside:
    case ParameterLocation::Source::PerUser:
      break;
  }
  if (std::string reason = unreadableReason(ParameterFile(location.path)); !reason.empty())
    return kPrefix + msg::cli::kCannotReadParams + location.path.string() + ": " + reason +
           msg::cli::kEveryValueDefault;
  return {};
}

std::string defaultParameterFile() {
  std::filesystem::path exe = executablePath();
  return (exe.parent_path() / "modalsynth.txt").string();
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const Options& options) {
  std::string params;
  std::optional<std::string> command;
  std::optional<std::string> degree;
  std::string csvPath, plotPath, jsonPath;
  bool quiet = false;
  int width = kChartWidth, height = kChartHeight;
  bool sizeGiven = false;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    if (a == "--help" || a == "-h" || a == "--version") {
      if (args.size() != 1) return usage(err, a + msg::cli::kStandsAlone);
      if (a == "--version")
        out << msg::cli::kCliName << ' ' << MODALSYNTH_VERSION << '\n';
      else
        out << msg::cli::kCliUsage << msg::cli::kCliHelp;
      return 0;
    }
    if (a == "--params") {
      if (!value(params) || params.empty()) return usage(err, "--params needs a file");
    } else if (a == "--json") {
      if (!value(jsonPath) || jsonPath.empty()) return usage(err, "--json needs a file, or - for standard output");
    } else if (a == "--quiet" || a == "-q") {
      quiet = true;
    } else if (!command && (a == "sweep" || a == "coefficients" || a == "path")) {
      command = a;
      if (a == "coefficients") {
        if (i + 1 >= args.size()) return usage(err, "coefficients needs a degree");
        degree = args[++i];
      }
    } else if (command == "sweep" && a == "--csv") {
      if (!value(csvPath) || csvPath.empty()) return usage(err, "--csv needs a file");
    } else if (command == "sweep" && a == "--plot") {
      if (!value(plotPath) || plotPath.empty()) return usage(err, "--plot needs a file");
    } else if (command == "sweep" && a == "--size") {
      std::string size;
      if (!value(size) || !parseSize(size, width, height)) return usage(err, msg::cli::kSizeRange);
      sizeGiven = true;
    } else if (command != "sweep" && (a == "--csv" || a == "--plot" || a == "--size")) {
      return usage(err, a + (command ? msg::cli::kOnlyWithSweep : msg::cli::kAfterSweep));
    } else {
      return usage(err, "unexpected argument '" + a + "'");
    }
  }
  if (!command) return usage(err, "no command given");
  if (command == "path" && !jsonPath.empty()) return usage(err, "--json goes with sweep or coefficients");
  if (sizeGiven && plotPath.empty()) return usage(err, "--size goes with --plot");
  if (!plotPath.empty()) {
    const std::string ext = lowerExtension(plotPath);
    if (ext != ".png" && ext != ".svg")
      return usage(err, msg::cli::kPlotExtension + (ext.empty() ? std::string("'") + plotPath + "'" : ext));
  }
  const bool jsonToOut = jsonPath == "-";
  const bool csvToOut = csvPath == "-";
  if (jsonToOut && csvToOut) return usage(err, msg::cli::kOneStandardOutput);
  for (const auto& [option, path] : {std::pair{"--csv", csvPath}, {"--plot", plotPath}, {"--json", jsonPath}}) {
    if (path.empty() || (path == "-" && std::string_view(option) != "--plot")) continue;
    if (std::string problem = outputPathProblem(option, path); !problem.empty()) {
      err << kPrefix << problem << '\n';
      return 2;
    }
  }
  if (!plotPath.empty() && !options.plot) {
    err << kPrefix << msg::cli::kNoChartView << '\n';
    return 2;
  }
  const std::string sep = regionalDecimalSeparator();
  std::optional<std::string> fileRead;  // for the JSON document
  if (!params.empty()) {
    if (std::string reason = unreadableReason(ParameterFile(params)); !reason.empty()) {
      err << kPrefix << msg::cli::kCannotReadParams << params << ": " << reason << '\n';
      return 2;
    }
    fileRead = params;
  } else {
    const ParameterLocation location = locateParameterFile(parameterPlaces(defaultParameterFile()), sep);
    if (std::string note = locationNote(location); !note.empty() && !quiet) err << note << '\n';
    params = location.path.string();
    if (!params.empty() && !ParameterFile(params).problem()) fileRead = params;
  }
  if (*command == "path") {
    if (params.empty()) return 1;
    out << params << '\n';
    return 0;
  }

  const ParameterFile file(params);
  ParameterSet ps;
  // Standard output holds only the report lines, the CSV or the document.
  StreamReport report(jsonToOut || csvToOut ? nullptr : &out);
  LoadWatcher watcher(err, quiet, sep);
  JsonReport json;
  json.command = *command;
  json.parameterFile = fileRead;
  json.decimalSeparator = sep;
  int status = 0;

  auto finish = [&](int commandStatus) {
    status = commandStatus;
    if (jsonPath.empty()) return;
    json.parameters = watcher.inputs;
    json.report = report.lines;
    const std::string document = json.document();
    if (jsonToOut) {
      out << document;
      out.flush();
    } else if (std::string problem = writeFile(jsonPath, [&](std::ostream& to) { to << document; }); !problem.empty()) {
      err << kPrefix << problem << '\n';
      if (status == 0) status = 1;
    }
  };

  if (*command == "coefficients") {
    auto notANumber = [&] {
      out.flush();
      err << msg::kDegreeRequired << '\n';
      json.end = "not_a_number";
      json.error = msg::kDegreeRequired;
      finish(2);
    };
    // A degree that is not a number: nothing runs, not even the load, so
    // that exit status 2 always means nothing ran. (The window loads and
    // echoes first, then tells.)
    if (!parseNumber(*degree, sep)) {
      notANumber();
      return status;
    }
    try {
      if (RunSingleDegree(ps, file, sep, *degree, report, &watcher)) {
        json.end = "completed";
        json.coefficients = JsonReport::Coefficients{ps.alfa, ps.Ke, ps.b2, ps.b1};
        finish(0);
      } else {
        notANumber();
      }
    } catch (const FloatError& error) {
      out.flush();
      json.end = "error";
      json.error = errorBoxText(floatFaultMessage(error.fault()));
      err << *json.error << '\n';
      finish(1);
    }
    return status;
  }

  const bool record = !csvPath.empty() || !plotPath.empty();
  ChartData data;
  RecordingChart recording(data);
  NullChart null;
  ChartSink& chart = record ? static_cast<ChartSink&>(recording) : null;
  SweepResult result;
  int sweepStatus = 0;
  try {
    RunSweep(ps, file, sep, report, chart, &result, &watcher);
  } catch (const FloatError& error) {
    out.flush();
    json.error = errorBoxText(floatFaultMessage(error.fault()));
    err << *json.error << '\n';
    sweepStatus = 1;
  }
  out.flush();
  if (csvToOut) {
    writeCsv(data, out);
    out.flush();
  } else if (!csvPath.empty()) {
    if (std::string problem = writeFile(csvPath, [&](std::ostream& to) { writeCsv(data, to); }); !problem.empty()) {
      err << kPrefix << problem << '\n';
      sweepStatus = 1;
    }
  }
  if (!plotPath.empty()) {
    if (std::string problem = options.plot(data, plotPath, width, height); !problem.empty()) {
      err << kPrefix << problem << '\n';
      sweepStatus = 1;
    }
  }
  json.sweep = result;
  finish(sweepStatus);
  return status;
}

}  // namespace modalsynth::cli
