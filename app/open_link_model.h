// The "Open link" dialog's state: the pasted text, the error line under it, and the
// opens, each of which finds the text's charts and adds them to the library.
//
//   OpenLinkModel { store: theStore; onOpened: (url, count) => screen.openLinked(url) }
#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtQml/qqmlregistration.h>

#include "app/chart_intake.h"
#include "app/library/library_store.h"
#include "app/startup.h"

namespace pindrake::app {

class OpenLinkModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(pindrake::app::library::LibraryStore* store READ store WRITE setStore NOTIFY storeChanged)
  // Every change clears the error line.
  Q_PROPERTY(QString linkText READ linkText WRITE setLinkText NOTIFY linkTextChanged)
  Q_PROPERTY(QString linkError READ linkError NOTIFY linkErrorChanged)
  // "Importing… 200 / 450" while an open stores its charts, empty otherwise.
  Q_PROPERTY(QString progressText READ progressText NOTIFY progressTextChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY progressTextChanged)

 public:
  explicit OpenLinkModel(QObject* parent = nullptr);
  ~OpenLinkModel() override;

  library::LibraryStore* store() const { return store_; }
  void setStore(library::LibraryStore* store);
  QString linkText() const { return linkText_; }
  void setLinkText(const QString& text);
  QString linkError() const { return linkError_; }
  QString progressText() const { return progress_.text(); }
  bool busy() const { return progress_.busy(); }

  // Opens the text as it is now: on success `opened` with the first chart's link and
  // the count, then an empty field; on failure the failure's message as the error line.
  // While the charts are stored, progressText says how far it has got. Each call runs
  // on its own; what is still running is cancelled with the model.
  Q_INVOKABLE void open();

 signals:
  void storeChanged();
  void linkTextChanged();
  void linkErrorChanged();
  void progressTextChanged();
  void opened(const QString& firstUrl, int count);

 private:
  void setLinkError(const QString& error);
  void take(QFuture<Intake> finished);

  QPointer<library::LibraryStore> store_;
  QString linkText_;
  QString linkError_;
  IntakeProgress progress_{IntakeProgress::Shown::AT_ONCE};
};

}  // namespace pindrake::app
