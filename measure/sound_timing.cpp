// Measures the player's timing as a person hears it, through a private PulseAudio null
// sink: for each of several new players (each a fresh start of the audio output), the
// delay from play to the first click, the count-in's distance from the beat grid, how
// far the current cell runs from the heard bar, a tempo change, stop and pause. Prints
// one line per run and the range over the runs.
//
//   build/measure/sound_timing [runs] [long-take-seconds]
#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "testing/chart-ui/player_timing.h"
#include "testing/qt/pulse_server.h"

namespace {

using pindrake::testing::PlayerTiming;

struct Range {
  double lo = 1e9, hi = -1e9;
  void add(double v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
};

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
  Range first, grid, lag, tempo, stop, warm, pause, longGrid;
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
    std::printf("%4d %8.3f %8.3f %8.3f..%7.3f %8.3f %8.3f %8.3f %8.3f %8.3f %8.4f\n", r,
                t.firstClickSec, t.freshGridSec, cells.lo, cells.hi, t.tempoChangeSec, t.stopSec,
                t.warmClickSec, t.pauseSec, t.longGridSec, t.latencySec);
    first.add(t.firstClickSec);
    grid.add(t.freshGridSec);
    lag.add(cells.lo);
    lag.add(cells.hi);
    tempo.add(t.tempoChangeSec);
    stop.add(t.stopSec);
    warm.add(t.warmClickSec);
    pause.add(t.pauseSec);
    longGrid.add(t.longGridSec);
  }
  std::printf("range: first click %.3f..%.3f s, fresh grid %.3f..%.3f s, cell lag %.3f..%.3f s,\n"
              "       tempo change %.3f..%.3f s, stop %.3f..%.3f s, warm click %.3f..%.3f s,\n"
              "       pause %.3f..%.3f s, long-take grid %.3f..%.3f s\n",
              first.lo, first.hi, grid.lo, grid.hi, lag.lo, lag.hi, tempo.lo, tempo.hi, stop.lo,
              stop.hi, warm.lo, warm.hi, pause.lo, pause.hi, longGrid.lo, longGrid.hi);
  return 0;
}
