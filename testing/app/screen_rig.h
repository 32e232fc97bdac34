// The main screen over a temporary library, with the start-up the window would run and a
// player that records instead of sounding: the rig of the screen's and the start-up's
// tests (header only, as it needs the shell's own library).
//
//   ScreenRig rig;
//   QVERIFY(rig.start(link));  // the start-up, until it has finished
#pragma once

#include <QtTest/QSignalSpy>

#include <memory>
#include <string>
#include <vector>

#include "app/chart_intake.h"
#include "app/chart_screen_model.h"
#include "app/startup.h"
#include "testing/app/library_fixtures.h"
#include "testing/chart-ui/player_test_support.h"

namespace pindrake::app::testing {

// One text holding the links of `a` and `b` as a playlist of two, named "Two".
inline std::string joined(const core::IRealChart& a, const core::IRealChart& b) {
  return a.url + "===" + b.url.substr(9) + "===Two";
}

struct ScreenRig {
  library::testing::TempLibrary lib;
  std::unique_ptr<library::SqliteLibraryStore> store;
  std::shared_ptr<ui::player::testing::RecordingSynth::State> synth =
      std::make_shared<ui::player::testing::RecordingSynth::State>();
  ui::player::ChartPlayer player{
      std::make_unique<ui::player::testing::RecordingSynth>(synth),
      std::make_unique<ui::player::testing::PulseArranger>(std::make_shared<std::vector<core::play::ArrangeSetup>>()),
      [] { return ui::player::BankPtr(); }};
  ChartScreenModel model;
  Startup startup{model};

  // `pool`: the store's pool (default: the library's). Texts left queued by another
  // test are dropped.
  explicit ScreenRig(QThreadPool* pool = nullptr) : store(lib.store({}, pool)) {
    while (IncomingContent::instance().take()) {
    }
    model.setPlayer(&player);
    model.setStore(store.get());
  }
  // Starts with `url` as the start-up text; returns whether the start-up finished.
  bool start(const QString& url = QString()) {
    startup.setUrl(url);
    QSignalSpy done(&startup, &Startup::finished);
    startup.start();
    return done.count() > 0 || done.wait(5000);
  }
  std::string loadedTitle() const { return player.chart() ? player.chart()->meta.title : "(none)"; }
  std::vector<std::string> songTitles() {
    auto view = store->songs();
    library::testing::waitUntil([&] { return view->hasValue(); });
    return library::testing::titles(view->value());
  }
  // Whether a save is written within 5 s.
  bool saved() {
    QSignalSpy spy(&model.saver(), &ChartSaver::saved);
    return spy.wait(5000);
  }
};

}  // namespace pindrake::app::testing
