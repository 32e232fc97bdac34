/*
 * Runs the opening of a pasted link and turns its outcome into signals and an error line. open()
 * starts the intake and hands its future to a watcher, whose finish leads to take(), where
 * success, a store error and an exception part ways.
 */
#include "app/open_link_model.h"

#include <QtCore/QFutureWatcher>

#include <exception>

#include "app/chart_intake.h"

namespace pindrake::app {

OpenLinkModel::OpenLinkModel(QObject* parent) : QObject(parent) {
  connect(&progress_, &IntakeProgress::textChanged, this, &OpenLinkModel::progressTextChanged);
}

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
  // Runs even when the text is the same, so setting it again also clears an old error.
  setLinkError(QString());
}

void OpenLinkModel::setLinkError(const QString& error) {
  if (linkError_ == error) return;
  linkError_ = error;
  emit linkErrorChanged();
}

OpenLinkModel::~OpenLinkModel() = default;

void OpenLinkModel::open() {
  if (!store_) {
    setLinkError(QStringLiteral("The song library is not available"));
    return;
  }
  // The progress follows the intake first: it is over once the result is taken.
  const QFuture<Intake> intake = progress_.follow(openIRealContent(linkText_, *store_));
  auto* watcher = new QFutureWatcher<Intake>(this);
  // Connected before the future is set, so that the finish of a quick intake is not missed.
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
    watcher->deleteLater();
    take(watcher->future());
  });
  watcher->setFuture(intake);
}

void OpenLinkModel::take(QFuture<Intake> f) {
  try {
    // Already finished, so this does not block; it rethrows an exception from the intake for the
    // handlers below.
    f.waitForFinished();
    // A cancelled intake has no result to read and shows no error.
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
}

}  // namespace pindrake::app
