// The state behind the "iReal Pro library" dialog: it reads iReal Pro's library
// when made and again on "Try again", tells which outcome to show, holds the
// library's content while one is on show and runs "Import all".
//
//   IRealBrowserModel model;  model.setStore(store);   // reads on the next
//   turn of the loop connect(&model, &IRealBrowserModel::opened, screen,
//   &ChartScreen::openFromIReal);
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <functional>
#include <memory>

#include "app/ireal/import_state.h"
#include "app/ireal/ireal_content_model.h"
#include "app/ireal/ireal_reader.h"
#include "app/library/library_store.h"

namespace pindrake::app::ireal {

// The Full Disk Access page of the macOS privacy settings.
inline constexpr const char* PRIVACY_SETTINGS_URL =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles";

class IRealBrowserModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(pindrake::app::library::LibraryStore* store READ store WRITE setStore NOTIFY storeChanged)
  Q_PROPERTY(Status status READ status NOTIFY resultChanged)
  // "Couldn't read iReal Pro's library: " and the reason, while unreadable.
  Q_PROPERTY(QString errorText READ errorText NOTIFY resultChanged)
  // The library's content while one is on show, else null.
  Q_PROPERTY(pindrake::app::ireal::IRealContentModel* content READ content NOTIFY resultChanged)
  Q_PROPERTY(pindrake::app::ireal::ImportTask* importAllTask READ importAllTask CONSTANT)
  Q_PROPERTY(pindrake::app::ireal::ImportGate* gate READ gate CONSTANT)
  // Whether "Import all" may be clicked: a library on show and no import
  // running.
  Q_PROPERTY(bool importAllEnabled READ importAllEnabled NOTIFY importAllEnabledChanged)

 public:
  enum Status { READING, NOT_INSTALLED, BLOCKED, UNREADABLE, AVAILABLE };
  Q_ENUM(Status)
  using Reader = std::function<IRealLibraryResult()>;

  explicit IRealBrowserModel(QObject* parent = nullptr);
  ~IRealBrowserModel() override;

  library::LibraryStore* store() const { return store_; }
  void setStore(library::LibraryStore* store);
  Status status() const;
  QString errorText() const;
  IRealContentModel* content() const { return content_; }
  ImportTask* importAllTask() const { return importAll_; }
  ImportGate* gate() const { return gate_; }
  bool importAllEnabled() const { return content_ && store_ && !gate_->busy(); }

  // The outcome of the latest read; null while a read is under way.
  const IRealLibraryResult* result() const { return result_.get(); }
  // Replaces how the library is read (the system's iReal Pro by default); takes
  // effect from the next read.
  void setReader(Reader reader) { reader_ = std::move(reader); }

  // Reads again: the outcome goes back to none, then to the new one.
  Q_INVOKABLE void retry();
  Q_INVOKABLE void importAll();
  // Asks the system to open the Full Disk Access settings; a failure is
  // ignored.
  Q_INVOKABLE void openPrivacySettings();

 signals:
  void storeChanged();
  void resultChanged();
  void importAllEnabledChanged();
  // The user opened a song: its chart, and its link.
  void opened(pindrake::app::library::ChartPtr chart);
  void openedUrl(const QString& url);

 private:
  void scheduleRead();
  void read(int key);
  void setResult(std::optional<IRealLibraryResult> result);

  QPointer<library::LibraryStore> store_;
  Reader reader_;
  int reload_ = 0;
  // The library on show shares the result it belongs to, so that it is not copied.
  std::shared_ptr<const IRealLibraryResult> result_;
  std::shared_ptr<const core::IRealLibrary> library_;
  ImportGate* gate_;
  ImportTask* importAll_;
  IRealContentModel* content_ = nullptr;
};

}  // namespace pindrake::app::ireal
