// Measures the player's timing as a person hears it, through a private PulseAudio null
// sink: for each of several new players (each a fresh start of the audio output), the
// delay from play to the first click, the count-in's distance from the beat grid, how
// far the current cell runs from the heard bar, a tempo change, stop and pause. A first
// run, not reported, meets the sound server and the machine cold. Prints one line per
// run and the range over the runs, then one line a figure ("sound_stop_max 0.012 s").
//
//   build/measure/sound_timing [runs] [long-take-seconds]
#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "testing/chart-ui/player_timing.h"
#include "testing/qt/measure_report.h"
#include "testing/qt/pulse_server.h"

namespace {

using pindrake::testing::MeasureReport;
using pindrake::testing::PlayerTiming;

struct Range {
  double lo = 1e9, hi = -1e9;
  void add(double v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  bool empty() const { return hi < lo; }
  // "lo..hi" for the prose; the figures <name>_min and <name>_max.
  std::string text() const {
    char out[48];
    std::snprintf(out, sizeof out, "%.3f..%.3f", lo, hi);
    return out;
  }
  void report(MeasureReport& report, const std::string& name) const {
    report.figure(name + "_min", lo, "s");
    report.figure(name + "_max", hi, "s");
  }
};

struct Ranges {
  Range first, grid, lag, tempo, stop, warm, pause, longGrid;

  void add(const PlayerTiming& t, const Range& cells) {
    first.add(t.firstClickSec);
    grid.add(t.freshGridSec);
    lag.add(cells.lo);
    lag.add(cells.hi);
    tempo.add(t.tempoChangeSec);
    stop.add(t.stopSec);
    warm.add(t.warmClickSec);
    pause.add(t.pauseSec);
    // Without a long take (or with too few of its clicks heard) there is no such grid.
    if (t.longGridSec >= 0) longGrid.add(t.longGridSec);
  }
};

// The run's line of the table; "-" where it had no long take.
void printRun(int r, const PlayerTiming& t, const Range& cells) {
  char longGrid[16] = "       -";
  if (t.longGridSec >= 0) std::snprintf(longGrid, sizeof longGrid, "%8.3f", t.longGridSec);
  std::printf("%4d %8.3f %8.3f %8.3f..%7.3f %8.3f %8.3f %8.3f %8.3f %s %8.4f\n", r, t.firstClickSec,
              t.freshGridSec, cells.lo, cells.hi, t.tempoChangeSec, t.stopSec, t.warmClickSec, t.pauseSec, longGrid,
              t.latencySec);
}

void printRanges(const Ranges& r, MeasureReport& report) {
  if (r.first.empty()) {
    std::printf("range: no run measured\n");
    return;
  }
  const std::string longGrid =
      r.longGrid.empty() ? std::string("no long take measured") : "long-take grid " + r.longGrid.text() + " s";
  std::printf("range: first click %s s, fresh grid %s s, cell lag %s s,\n"
              "       tempo change %s s, stop %s s, warm click %s s,\n"
              "       pause %s s, %s\n",
              r.first.text().c_str(), r.grid.text().c_str(), r.lag.text().c_str(), r.tempo.text().c_str(),
              r.stop.text().c_str(), r.warm.text().c_str(), r.pause.text().c_str(), longGrid.c_str());
  r.first.report(report, "sound_first_click");
  r.grid.report(report, "sound_fresh_grid");
  r.lag.report(report, "sound_cell_lag");
  r.tempo.report(report, "sound_tempo_change");
  r.stop.report(report, "sound_stop");
  r.warm.report(report, "sound_warm_click");
  r.pause.report(report, "sound_pause");
  if (!r.longGrid.empty()) r.longGrid.report(report, "sound_long_take_grid");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  const double longTake = argc > 2 ? std::atof(argv[2]) : 0;
  QTemporaryDir dir;
  pindrake::testing::PulseServer server(dir.path());
  if (!server.up()) {
    std::fprintf(stderr, "no PulseAudio server\n");
    return 1;
  }
  // The warm-up run: the long take warms nothing more.
  pindrake::testing::measurePlayerTiming(server);
  Ranges ranges;
  std::printf("%4s %8s %8s %17s %8s %8s %8s %8s %8s %8s\n", "run", "first", "grid", "cell lag",
              "tempo", "stop", "warm", "pause", "long", "latency");
  for (int r = 0; r < runs; ++r) {
    const PlayerTiming t = pindrake::testing::measurePlayerTiming(server, longTake);
    if (!t.failure.isEmpty()) {
      std::printf("%4d failed: %s\n", r, qPrintable(t.failure));
      continue;
    }
    Range cells;
    for (double v : t.cellLagSec) cells.add(v);
    printRun(r, t, cells);
    ranges.add(t, cells);
  }
  MeasureReport report;
  printRanges(ranges, report);
  report.printFigures();
  return 0;
}
