// The charts of the whole shared corpus for library tests and benchmarks: every song
// record of every link of every corpus file in file order (a song that several files
// hold comes several times, as an import of them all would bring it), and the same
// list in the chunks of 200 that the import writes.
#pragma once

#include <string>
#include <vector>

#include "core/chart/model.h"

namespace pindrake::app::library::testing {

// Every song record of the corpus, in order.
const std::vector<core::IRealChart>& corpusCharts();
// The same, each link once.
const std::vector<core::IRealChart>& distinctCorpusCharts();

// The charts in import chunks of `size`.
std::vector<std::vector<core::IRealChart>> chunksOf(const std::vector<core::IRealChart>& charts,
                                                    size_t size = 200);

// `count` charts: the corpus, then the corpus again under new titles (and so new links)
// until there are enough.
std::vector<core::IRealChart> manyCharts(size_t count);

// Writes the charts' links and listing fields to a file, and reads them back as charts
// without cells (all the store keeps of a chart), so that a program can import them
// without reading the corpus again.
void writeChartList(const std::string& path, const std::vector<core::IRealChart>& charts);
std::vector<core::IRealChart> readChartList(const std::string& path);

}  // namespace pindrake::app::library::testing
