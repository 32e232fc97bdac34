#include "app/open_link_model.h"

#include <QtCore/QFutureWatcher>

#include <exception>

#include "app/chart_intake.h"

namespace pindrake::app {

OpenLinkModel::OpenLinkModel(QObject* parent) : QObject(parent) {}

void OpenLinkModel::setStore(library::LibraryStore* store) {
  if (store_ == store) return;
  store_ = store;
  emit storeChanged();
}

void OpenLinkModel::setLinkText(const QString& text) {
  if (linkText_ != text) {
    linkText_ = text;
    emit linkTextChanged();
  }
  setLinkError(QString());
}

void OpenLinkModel::setLinkError(const QString& error) {
  if (linkError_ == error) return;
  linkError_ = error;
  emit linkErrorChanged();
}

void OpenLinkModel::setProgressText(const QString& text) {
  if (progressText_ == text) return;
  progressText_ = text;
  emit progressTextChanged();
}

OpenLinkModel::~OpenLinkModel() {
  for (QFuture<Intake>& f : intakes_) f.cancel();
}

void OpenLinkModel::open() {
  if (!store_) {
    setLinkError(QStringLiteral("The song library is not available"));
    return;
  }
  auto* watcher = new QFutureWatcher<Intake>(this);
  ++running_;
  setProgressText(intakeProgressText(0, 0));
  connect(watcher, &QFutureWatcherBase::progressValueChanged, this, [this, watcher](int done) {
    setProgressText(intakeProgressText(done, watcher->progressMaximum()));
  });
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
    watcher->deleteLater();
    QFuture<Intake> f = watcher->future();
    std::erase_if(intakes_, [](const QFuture<Intake>& g) { return g.isFinished(); });
    if (--running_ == 0) setProgressText(QString());
    try {
      f.waitForFinished();
      if (f.isCanceled()) return;
      const Intake in = f.result();
      if (!in.storeError.isEmpty()) {
        setLinkError(in.storeError);
        return;
      }
      emit opened(QString::fromStdString(in.first->url), in.charts);
      if (!linkText_.isEmpty()) {
        linkText_.clear();  // the error line keeps its value
        emit linkTextChanged();
      }
    } catch (const std::exception& e) {
      const QString message = QString::fromUtf8(e.what());
      setLinkError(message.isEmpty() ? QStringLiteral("No iReal chart found in that text") : message);
    } catch (...) {
      setLinkError(QStringLiteral("No iReal chart found in that text"));
    }
  });
  const QFuture<Intake> intake = openIRealContent(linkText_, *store_);
  intakes_.push_back(intake);
  watcher->setFuture(intake);
}

}  // namespace pindrake::app
