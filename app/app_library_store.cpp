/*
 * Opens the SQLite store under a function-local mutex and keeps it in a static pointer, still
 * empty after a throw.
 */
#include "app/app_library_store.h"

#include <memory>
#include <mutex>

namespace pindrake::app {

library::LibraryStore& appLibraryStore() {
  static std::mutex lock;
  static std::unique_ptr<library::LibraryStore> store;
  const std::lock_guard<std::mutex> guard(lock);
  if (!store) store = library::SqliteLibraryStore::open();
  return *store;
}

}  // namespace pindrake::app
