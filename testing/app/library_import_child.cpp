// Imports a list of charts (written by writeChartList: the whole corpus) into a library
// file, in the import's chunks of 200, printing "committed <n>" after each chunk; the
// crash tests kill it at random moments.
#include <QtCore/QCoreApplication>

#include <cstdio>

#include "app/library/library_store.h"
#include "testing/app/corpus_charts.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: library_import_child <library.db> <chart list>\n");
    return 2;
  }
  using namespace pindrake::app::library;
  const auto chunks = testing::chunksOf(testing::readChartList(argv[2]));
  std::printf("ready %zu\n", chunks.size());
  std::fflush(stdout);
  SqliteLibraryStore store(argv[1], {});
  int committed = 0;
  for (const auto& chunk : chunks) {
    store.upsert(chunk).waitForFinished();
    std::printf("committed %d\n", ++committed);
    std::fflush(stdout);
  }
  return 0;
}
