// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop window under load (offscreen): a sweep of 10^3, 10^5 and 10^6
// degrees beside the command-line tool's sweep of the same file, the chart's
// handover and repaint after it, a zoom step, a wheel step and a read-out
// update on the full chart, a resize of it, and start-up to the first paint.
// Peak memory is the process's resident high-water mark (run one size per
// process for its own peak: --benchmark_filter='/1000000(/real_time)?$');
// cli_ratio compares a press of Button1 with the command-line sweep of the
// same size measured before it in the same run.
//
//   build/bin/window_bench [--benchmark_filter=...]

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QWheelEvent>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "chartview/chart_command.h"
#include "chartview/chart_view.h"
#include "gui/main_window.h"
#include "params/number_syntax.h"
#include "params/parameter_file.h"
#include "synthesis/synthesis.h"

using namespace modalsynth;

namespace {

double startUpOfQApplicationMs = 0;
// The command-line sweep's time per size, for the window's ratio to it.
std::map<long, double> commandLineMs;

double peakResidentMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The shipped example's plant, swept from 1 to 3 in `degrees` steps (the
// formula for e holds up to 3.08).
void writeParameters(long degrees) {
  std::ofstream(parameterFilePathFor(executablePath()), std::ios::binary)
      << "[Data]\nx1=1\nx2=0.5\nx3=0.2\nf0=1\nKu=2.78\nKf=1\npart=0.05\nu0=5\n"
      << "[L1P]\na2=0.76\na1=2.02\n"
      << "[alfa]\nalfa1=1\nalfa2=3\nalfastep=" << 2.0 / static_cast<double>(degrees) << "\n";
}

std::unique_ptr<TForm1> openWindow() {
  auto form = CreateForm1();
  form->show();
  if (!QTest::qWaitForWindowExposed(form.get())) std::fprintf(stderr, "window not exposed\n");
  return form;
}

// Records whether a widget has painted.
class PaintProbe : public QObject {
 public:
  bool painted = false;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return false;
  }
};

// Lets the window handle what an event has set off, up to the chart's repaint.
void processUntilPainted(TForm1& form) {
  PaintProbe probe;
  QWidget* surface = form.Chart1->viewport();
  surface->installEventFilter(&probe);
  for (int round = 0; round < 100 && !probe.painted; ++round) QCoreApplication::processEvents();
  surface->removeEventFilter(&probe);
  if (!probe.painted) std::fprintf(stderr, "the chart did not repaint\n");
}

// A mouse event on the chart's drawing surface, as the window system sends it.
void sendMouse(TForm1& form, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QWidget* surface = form.Chart1->viewport();
  QMouseEvent event(type, at, surface->mapToGlobal(at), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(surface, &event);
}

void reportCounters(benchmark::State& state, const TForm1& form) {
  state.counters["points"] = static_cast<double>(form.Chart1->content().series[kSeriesError].points.size());
  state.counters["shown"] = form.Series1->count();
  state.counters["peak_MB"] = peakResidentMb();
}

// The first press of Button1 in a new window: the chart has no points whose
// room the sweep could reuse.
void BM_FirstSweepCommandAndRepaint(benchmark::State& state) {
  writeParameters(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto form = openWindow();
    state.ResumeTiming();
    form->Button1Click();
    form->repaint();
    state.PauseTiming();
    form.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = peakResidentMb();
}

// The command-line tool's sweep of the same parameter file as a whole
// process: start, load, sweep, report to /dev/null, exit.
void BM_CommandLineSweep(benchmark::State& state) {
  writeParameters(state.range(0));
  const std::string params = parameterFilePathFor(executablePath()).string();
  std::string program = MODALSYNTH_CLI, paramsOption = "--params", sweep = "sweep";
  char* const arguments[] = {program.data(), paramsOption.data(), const_cast<char*>(params.c_str()), sweep.data(),
                             nullptr};
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  QElapsedTimer clock;
  clock.start();
  for (auto _ : state) {
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), &quiet, nullptr, arguments, environ) != 0) {
      state.SkipWithError("cannot start modalsynth-cli");
      break;
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("modalsynth-cli failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&quiet);
  if (state.iterations() > 0)
    commandLineMs[state.range(0)] =
        static_cast<double>(clock.nsecsElapsed()) / 1e6 / static_cast<double>(state.iterations());
}

// A press of Button1 as the user sees it: the sweep, the chart's handover
// and the repaint of the window.
void BM_SweepCommandAndRepaint(benchmark::State& state) {
  writeParameters(state.range(0));
  auto form = openWindow();
  QElapsedTimer clock;
  clock.start();
  for (auto _ : state) {
    form->Button1Click();
    form->repaint();
  }
  const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6 / static_cast<double>(state.iterations());
  if (const auto cli = commandLineMs.find(state.range(0)); cli != commandLineMs.end())
    state.counters["cli_ratio"] = ms / cli->second;
  reportCounters(state, *form);
}

// One zoom step on the full chart: a left drag over the middle half of the
// plot area, the reduction of the visible points and the repaint. The zoom is
// undone between steps, untimed.
void BM_ZoomAfterSweep(benchmark::State& state) {
  writeParameters(state.range(0));
  auto form = openWindow();
  form->Button1Click();
  processUntilPainted(*form);
  const QRectF plot = form->Chart1->plotRect();
  const QPointF from = plot.topLeft() + QPointF(plot.width() * 0.25, plot.height() * 0.25);
  const QPointF to = plot.topLeft() + QPointF(plot.width() * 0.75, plot.height() * 0.75);
  for (auto _ : state) {
    sendMouse(*form, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendMouse(*form, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    sendMouse(*form, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    sendMouse(*form, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    processUntilPainted(*form);
    state.PauseTiming();
    if (!form->Chart1->isZoomed()) state.SkipWithError("the drag did not zoom");
    form->Chart1->resetZoom();
    processUntilPainted(*form);
    state.ResumeTiming();
  }
  reportCounters(state, *form);
}

// One notch of the mouse wheel over the middle of the full chart: the alfa
// range halves around the pointer, e and u fit the points then in sight, the
// reduction and the repaint. The zoom is undone between steps, untimed.
void BM_WheelStepAfterSweep(benchmark::State& state) {
  writeParameters(state.range(0));
  auto form = openWindow();
  form->Button1Click();
  processUntilPainted(*form);
  QWidget* surface = form->Chart1->viewport();
  const QPointF at = form->Chart1->plotRect().center();
  for (auto _ : state) {
    QWheelEvent event(at, surface->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(surface, &event);
    processUntilPainted(*form);
    state.PauseTiming();
    if (!form->Chart1->isZoomed()) state.SkipWithError("the wheel did not zoom");
    form->Chart1->resetZoom();
    processUntilPainted(*form);
    state.ResumeTiming();
  }
  reportCounters(state, *form);
}

// One pointer move over the full chart: the nearest degree, the read-out's
// label and line, and the repaint of what they touch.
void BM_HoverReadout(benchmark::State& state) {
  writeParameters(state.range(0));
  auto form = openWindow();
  form->Button1Click();
  processUntilPainted(*form);
  const QRectF plot = form->Chart1->plotRect();
  const QPointF left = plot.center() - QPointF(plot.width() / 5, 0);
  const QPointF right = plot.center() + QPointF(plot.width() / 5, 0);
  bool onRight = false;
  for (auto _ : state) {
    onRight = !onRight;
    sendMouse(*form, QEvent::MouseMove, onRight ? right : left, Qt::NoButton, Qt::NoButton);
    processUntilPainted(*form);
  }
  if (form->Chart1->readoutText().isEmpty()) state.SkipWithError("no read-out");
  reportCounters(state, *form);
}

// What the window adds to the core's sweep: the chart takes the collected
// points (axis ranges over all, reduction for the plot width) and the window
// repaints. The sweep itself runs untimed.
void BM_RepaintAfterSweep(benchmark::State& state) {
  writeParameters(state.range(0));
  auto form = openWindow();
  ParameterSet ps;
  ParameterFile file(parameterFilePathFor(executablePath()));
  for (auto _ : state) {
    state.PauseTiming();
    auto chart = std::make_unique<ChartCommand>(*form->Chart1);
    LastLineReport report;
    RunSweep(ps, file, regionalDecimalSeparator(), report, *chart);
    state.ResumeTiming();
    chart->finish();
    form->repaint();
    state.PauseTiming();
    chart.reset();
    state.ResumeTiming();
  }
  reportCounters(state, *form);
}

// A resize of the window with the full chart: a new reduction and a repaint.
void BM_ResizeAfterSweep(benchmark::State& state) {
  writeParameters(state.range(0));
  auto form = openWindow();
  form->Button1Click();
  bool wide = false;
  for (auto _ : state) {
    wide = !wide;
    form->resize(wide ? 1000 : 748, 503);
    form->repaint();
  }
  reportCounters(state, *form);
}

// Creating the window and showing it until the chart has painted once.
void BM_StartUpToFirstPaint(benchmark::State& state) {
  writeParameters(1000);
  for (auto _ : state) {
    auto form = CreateForm1();
    PaintProbe probe;
    form->Chart1->viewport()->installEventFilter(&probe);
    form->show();
    while (!probe.painted) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    state.PauseTiming();
    form->Chart1->viewport()->removeEventFilter(&probe);
    form.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["qapplication_ms"] = startUpOfQApplicationMs;
  state.counters["peak_MB"] = peakResidentMb();
}

}  // namespace

BENCHMARK(BM_CommandLineSweep)->Arg(1000)->Arg(100000)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SweepCommandAndRepaint)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSweepCommandAndRepaint)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintAfterSweep)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomAfterSweep)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WheelStepAfterSweep)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HoverReadout)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeAfterSweep)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpToFirstPaint)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Message boxes would wait for a click: there are none in these runs, but
  // should one come, print it instead.
  setMessageBoxHandler([](QWidget*, MessageKind, const QString& text) {
    std::fprintf(stderr, "message box: %s\n", text.toLocal8Bit().constData());
  });
  QElapsedTimer clock;
  clock.start();
  QApplication application(argc, argv);
  startUpOfQApplicationMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
