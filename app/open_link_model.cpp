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

void OpenLinkModel::open() {
  if (!store_) {
    setLinkError(QStringLiteral("The song library is not available"));
    return;
  }
  using Charts = std::vector<core::IRealChart>;
  auto* watcher = new QFutureWatcher<Charts>(this);
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
    watcher->deleteLater();
    QFuture<Charts> f = watcher->future();
    try {
      f.waitForFinished();
      const Charts charts = f.result();
      emit opened(QString::fromStdString(charts.front().url), static_cast<int>(charts.size()));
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
  watcher->setFuture(openIRealContent(linkText_, *store_));
}

}  // namespace pindrake::app
