// The tasks a view starts on the library store: each future's result is handed to its
// continuation on the scope's thread; a failure is reported through failed(message)
// and never ends the program. Destroying the scope cancels every task not yet started
// and drops every continuation.
//
//   scope.start(store->createPlaylist(name), [this](const Playlist& p) { select(p.id); });
#pragma once

#include <QtCore/QFuture>
#include <QtCore/QFutureWatcher>
#include <QtCore/QObject>

#include <exception>
#include <utility>
#include <map>

namespace pindrake::app::library {

class TaskScope : public QObject {
  Q_OBJECT
 public:
  explicit TaskScope(QObject* parent = nullptr) : QObject(parent) {}
  ~TaskScope() override {
    for (auto& [id, f] : futures_) f.cancel();
  }

  template <class T, class F>
  void start(QFuture<T> future, F onResult) {
    auto* watcher = new QFutureWatcher<T>(this);
    const quint64 id = nextId_++;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, id, watcher, onResult = std::move(onResult)] {
      watcher->deleteLater();
      futures_.erase(id);
      QFuture<T> f = watcher->future();
      try {
        f.waitForFinished();  // rethrows the task's failure
        if (f.isCanceled()) return;
        if constexpr (std::is_void_v<T>) {
          onResult();
        } else {
          onResult(f.result());
        }
      } catch (const std::exception& e) {
        emit failed(QString::fromUtf8(e.what()));
      } catch (...) {
        emit failed(QStringLiteral("The library could not be changed"));
      }
    });
    watcher->setFuture(future);
    futures_.emplace(id, QFuture<void>(future));
  }

  template <class T>
  void start(QFuture<T> future) {
    if constexpr (std::is_void_v<T>) {
      start(std::move(future), [] {});
    } else {
      start(std::move(future), [](const T&) {});
    }
  }

 signals:
  void failed(const QString& message);

 private:
  quint64 nextId_ = 1;
  std::map<quint64, QFuture<void>> futures_;
};

}  // namespace pindrake::app::library
