// Hands a future's value, or its failure's message, to callbacks on an owner's thread:
// the shell's way of going on from library and intake work.
//
//   whenDone(scope, store.isEmpty(), [](bool empty) { ... }, [](const QString& why) { ... });
#pragma once

#include <QtCore/QFutureWatcher>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <exception>
#include <type_traits>

#include "app/chart_intake.h"

namespace pindrake::app::internal {

// The message of a failure: an exception's what(), or "Unknown failure".
inline QString messageOf(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Unknown failure");
  }
}

// Calls `ok` with the future's value (none for a void future) or `fail` with its
// failure's message ("Cancelled" when cancelled), on `owner`'s thread; nothing is called
// once `owner` is gone.
template <class T, class Ok, class Fail>
void whenDone(QObject* owner, QFuture<T> future, Ok ok, Fail fail) {
  auto* watcher = new QFutureWatcher<T>(owner);
  QObject::connect(watcher, &QFutureWatcherBase::finished, owner,
                   [watcher, ok = std::move(ok), fail = std::move(fail)] {
                     watcher->deleteLater();
                     QFuture<T> f = watcher->future();
                     std::exception_ptr failure;
                     try {
                       f.waitForFinished();
                     } catch (...) {
                       failure = std::current_exception();
                     }
                     if (failure) {
                       fail(messageOf(failure));
                     } else if (f.isCanceled()) {
                       fail(QStringLiteral("Cancelled"));
                     } else if constexpr (std::is_void_v<T>) {
                       ok();
                     } else {
                       // An intake's result may hold a chart of megabytes: it is moved out.
                       if constexpr (std::is_same_v<T, Intake>) {
                         ok(f.takeResult());
                       } else {
                         ok(f.result());
                       }
                     }
                   });
  watcher->setFuture(future);
}

}  // namespace pindrake::app::internal
