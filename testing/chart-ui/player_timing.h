// The player's timing as a person hears it, measured through a private PulseAudio null
// sink: a new player on a new PortAudio synth plays a 16-bar 4/4 chart while the
// monitor is recorded, and every request (play, a tempo change, stop, play again,
// pause) is stamped on the steady clock and found again in the recording.
//
//   PulseServer server(dir.path());
//   const PlayerTiming t = measurePlayerTiming(server);
//   QVERIFY(t.stopSec < 0.1);
//
// The run takes about 16 s (plus `longTakeSec` when set). It sets XDG_RUNTIME_DIR and
// HOME to the server's for its length, as PortAudio's ALSA pulse plugin reads them.
#pragma once

#include <QtCore/QString>

#include <vector>

#include "testing/qt/pulse_server.h"

namespace pindrake::testing {

struct PlayerTiming {
  bool reached = false;        // PortAudio reached the server and the recording holds sound
  QString failure;             // what went wrong when a figure could not be read
  double firstClickSec = -1;   // first play of a new synth: play() to its first click heard
  double freshGridSec = -1;    // ... its clicks' largest distance from the tempo's beat grid
  std::vector<double> cellLagSec;  // each bar's change of the current cell less when the
                                   // bar's downbeat was heard (negative: ahead of the sound)
  double tempoChangeSec = -1;  // a tempo change asked for while playing, to its heard change
  double stopSec = -1;         // stop() while the band plays, to silence (-20 dB)
  double warmClickSec = -1;    // play() again on the same synth, to its first click
  double pauseSec = -1;        // togglePause() while the band plays, to silence
  double longGridSec = -1;     // a metronome take of `longTakeSec`: largest grid distance
  double latencySec = -1;      // the output latency the synth reports
  bool starved = false;       // the device ran dry (an underrun) by the end
  // How often the server ran out of the synth's sound from the first play to the pause,
  // and during the long take. PortAudio does not always hear of these through ALSA's
  // pulse plugin; what plays after one is late.
  int underruns = 0;
  int longTakeUnderruns = 0;
};

PlayerTiming measurePlayerTiming(const PulseServer& server, double longTakeSec = 0);

}  // namespace pindrake::testing
