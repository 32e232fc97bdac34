// The program's one song library store, over "Pindrake/library.db" in the user's data
// folder, made on first use.
//
//   library::LibraryStore& store = appLibraryStore();  // throws when there is no data folder
#pragma once

#include "app/library/library_store.h"

namespace pindrake::app {

// The store, created on the first call under a lock (one store even when threads race);
// later calls return it. Throws std::runtime_error with the library's message when the
// file's folder cannot be found or made; a later call tries again.
library::LibraryStore& appLibraryStore();

}  // namespace pindrake::app
