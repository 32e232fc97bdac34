/*
 * Reads the library on a later turn of the event loop, turns the outcome into a status, an error
 * text or a content model, and passes "Import all" to the gate. Results go through setResult(),
 * which replaces the content and then signals. The import tasks, the content and the model's
 * enabled state depend on one gate.
 */
#include "app/ireal/ireal_browser_model.h"

#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

namespace pindrake::app::ireal {

IRealBrowserModel::IRealBrowserModel(QObject* parent)
    : QObject(parent),
      reader_([] { return readIRealLibrary(); }),
      gate_(new ImportGate(this)),
      importAll_(new ImportTask(this)) {
  connect(gate_, &ImportGate::busyChanged, this, &IRealBrowserModel::importAllEnabledChanged);
  scheduleRead();
}

IRealBrowserModel::~IRealBrowserModel() {
  // The imports stop before the gate they report to goes.
  delete content_;
  delete importAll_;
}

void IRealBrowserModel::setStore(library::LibraryStore* store) {
  if (store == store_) return;
  store_ = store;
  if (content_) content_->setStore(store);
  emit storeChanged();
  emit importAllEnabledChanged();
}

IRealBrowserModel::Status IRealBrowserModel::status() const {
  if (!result_) return READING;
  struct Visitor {
    Status operator()(const IRealAvailable&) const { return AVAILABLE; }
    Status operator()(const IRealNotInstalled&) const { return NOT_INSTALLED; }
    Status operator()(const IRealBlocked&) const { return BLOCKED; }
    Status operator()(const IRealUnreadable&) const { return UNREADABLE; }
  };
  return std::visit(Visitor{}, *result_);
}

QString IRealBrowserModel::errorText() const {
  // Empty while no result is there and for the outcomes other than unreadable.
  const auto* unreadable = result_ ? std::get_if<IRealUnreadable>(result_.get()) : nullptr;
  if (!unreadable) return {};
  return QStringLiteral("Couldn't read iReal Pro's library: ") + QString::fromStdString(unreadable->reason);
}

void IRealBrowserModel::scheduleRead() {
  // On the next turn of the event loop, so that the reading notice can be shown
  // first and a newer request replaces an older one that has not run yet.
  const int key = reload_;
  // With `this` as its context, the timer's call is dropped if the model is deleted first.
  QTimer::singleShot(0, this, [this, key] { read(key); });
}

void IRealBrowserModel::read(int key) {
  // If retry() raises reload_ from 0 to 1 before the first timer fires, read(0) returns here and
  // read(1) does the work.
  if (key != reload_) return;
  setResult(reader_());
}

void IRealBrowserModel::retry() {
  ++reload_;
  setResult(std::nullopt);
  scheduleRead();
}

void IRealBrowserModel::setResult(std::optional<IRealLibraryResult> result) {
  // Noted before the deletion, so that the enabled signal is sent below just when content appears
  // or goes.
  const bool hadContent = content_ != nullptr;
  delete content_;
  content_ = nullptr;
  library_.reset();
  result_ = result ? std::make_shared<const IRealLibraryResult>(std::move(*result)) : nullptr;
  if (result_) {
    if (const auto* available = std::get_if<IRealAvailable>(result_.get())) {
      // Points at the library inside result_ but shares ownership of the whole result, which
      // therefore lives as long as a holder of the library.
      library_ = std::shared_ptr<const core::IRealLibrary>(result_, &available->library);
      content_ = new IRealContentModel(library_, store_, gate_, this);
      connect(content_, &IRealContentModel::opened, this, [this](const library::ChartPtr& chart) {
        emit opened(chart);
        emit openedUrl(QString::fromStdString(chart->url));
      });
    }
  }
  emit resultChanged();
  if (hadContent != (content_ != nullptr)) emit importAllEnabledChanged();
}

void IRealBrowserModel::importAll() {
  if (!library_) return;
  gate_->run(*importAll_, store_, library_, std::nullopt);
}

void IRealBrowserModel::openPrivacySettings() {
  QDesktopServices::openUrl(QUrl(QString::fromLatin1(PRIVACY_SETTINGS_URL)));
}

}  // namespace pindrake::app::ireal
