#include "app/startup.h"

#include <QtCore/QFutureWatcher>

#include <utility>

#include "app/chart_screen_model.h"
#include "app/internal/when_done.h"
#include "core/chart/ireal.h"

namespace pindrake::app {

using internal::whenDone;

namespace {

// The charts of a text, none when it holds no chart.
std::vector<core::IRealChart> chartsOf(const QString& text) {
  if (text.isEmpty()) return {};
  try {
    return core::IReal::parse(linkText(text));
  } catch (const core::ChartNotFound&) {
    return {};
  }
}

}  // namespace

IntakeProgress::IntakeProgress(Shown shown, QObject* parent) : QObject(parent), shown_(shown) {}

IntakeProgress::~IntakeProgress() {
  for (QFuture<Intake>& f : intakes_) f.cancel();
}

void IntakeProgress::setText(const QString& text) {
  if (text_ == text) return;
  text_ = text;
  emit textChanged();
}

QFuture<Intake> IntakeProgress::follow(QFuture<Intake> intake) {
  intakes_.push_back(intake);
  ++running_;
  if (shown_ == Shown::AT_ONCE) setText(intakeProgressText(0, 0));
  auto* watcher = new QFutureWatcher<Intake>(this);
  connect(watcher, &QFutureWatcherBase::progressValueChanged, this, [this, watcher](int done) {
    setText(intakeProgressText(done, watcher->progressMaximum()));
  });
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
    watcher->deleteLater();
    std::erase_if(intakes_, [](const QFuture<Intake>& f) { return f.isFinished(); });
    if (--running_ == 0) setText(QString());
  });
  watcher->setFuture(intake);
  return intake;
}

Startup::Startup(ChartScreenModel& screen, QObject* parent)
    : QObject(parent), screen_(screen), scope_(std::make_unique<library::TaskScope>()) {
  connect(&progress_, &IntakeProgress::textChanged, this, &Startup::importTextChanged);
}

Startup::~Startup() = default;

void Startup::load(core::IRealChart chart) {
  if (screen_.player()) screen_.player()->load(std::move(chart));
}

void Startup::showFirstError(const QString& message) {
  if (screen_.errorText().isEmpty()) screen_.showError(message);
}

void Startup::start() {
  if (started_) return;
  started_ = true;
  if (!screen_.player()) screen_.usePlayerOfItsOwn();
  if (!screen_.store()) {
    startWithoutLibrary();
    return;
  }
  connect(&IncomingContent::instance(), &IncomingContent::arrived, this, &Startup::takeIncoming);
  takeIncoming();
  seedThenOpen();
}

void Startup::startWithoutLibrary() {
  // The reason, when the window has already shown it, stays.
  showFirstError(QStringLiteral("The song library could not be opened."));
  QString text = url_;
  if (!startupFile_.isEmpty()) {
    TextFile file = readTextFile(startupFile_);
    if (file.text) text = QString::fromStdString(*file.text);
  }
  if (const std::vector<core::IRealChart> charts = chartsOf(text); !charts.empty()) {
    load(charts.front());
  }
  end();
}

// The first use of the library opens its file; a library that cannot be opened or
// seeded still lets the start-up text's chart show.
void Startup::seedThenOpen() {
  const auto libraryFailed = [this](const QString& message) {
    screen_.showError(QStringLiteral("The song library could not be opened: %1").arg(message));
    openStartupText();
  };
  whenDone(
      scope_.get(), screen_.store()->isEmpty(),
      [this, libraryFailed](bool empty) {
        if (!empty) {
          openStartupText();
          return;
        }
        whenDone(scope_.get(), screen_.store()->upsert(demoCharts()), [this](int32_t) { openStartupText(); },
                 libraryFailed);
      },
      libraryFailed);
}

void Startup::openStartupText() {
  if (url_.isEmpty() && startupFile_.isEmpty()) {
    finishStartup(std::nullopt);
    return;
  }
  // A library that cannot store the text's charts still lets the first show.
  whenDone(scope_.get(), progress_.follow(startupIntake()),
           [this](Intake in) {
             showIntakeFailure(storeFailureText(in));
             finishStartup(std::move(in.first));
           },
           [this](const QString& m) {
             showIntakeFailure(m);
             finishStartup(std::nullopt);
           });
}

QFuture<Intake> Startup::startupIntake() {
  if (!startupFile_.isEmpty()) return openIRealFile(std::exchange(startupFile_, QString()), *screen_.store());
  // The text may run to megabytes: once handed over it is not kept here.
  return openIRealContent(std::exchange(url_, QString()), *screen_.store());
}

void Startup::end() {
  done_ = true;
  emit finished();
}

void Startup::finishStartup(std::optional<core::IRealChart> opened) {
  // A chart picked (or opened) meanwhile wins.
  if (screen_.hasChart()) {
    end();
  } else if (opened) {
    load(std::move(*opened));
    end();
  } else {
    loadFirstSong();
  }
}

void Startup::loadFirstSong() {
  whenDone(
      scope_.get(), screen_.store()->firstSong(),
      [this](const library::ChartPtr& first) {
        if (!screen_.hasChart() && first) load(*first);
        end();
      },
      [this](const QString& m) {
        // What the library's first use already said stays.
        showFirstError(QStringLiteral("The song library could not be read: %1").arg(m));
        end();
      });
}

// One text at a time, in the order opened; a text without a chart says so.
void Startup::takeIncoming() {
  if (collecting_ || !screen_.store()) return;
  std::optional<std::string> text = IncomingContent::instance().take();
  if (!text) return;
  collecting_ = true;
  const auto next = [this] {
    collecting_ = false;
    takeIncoming();
  };
  whenDone(scope_.get(), progress_.follow(openIRealContent(std::move(*text), *screen_.store())),
           [this, next](Intake in) {
             showIntakeFailure(storeFailureText(in));
             if (in.first) load(std::move(*in.first));
             next();
           },
           [this, next](const QString& m) {
             showIntakeFailure(m);
             next();
           });
}

void Startup::showIntakeFailure(const QString& message) {
  if (message.isEmpty()) return;
  emit intakeFailed(message);
  // What is already shown (the library could not be opened) says more.
  showFirstError(message);
}

}  // namespace pindrake::app
