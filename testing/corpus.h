// The real chart collections of ../shared/corpus, for tests and benchmarks.
//
//   for (const CorpusFile& f : corpusFiles()) use(f.name, f.text);
#pragma once

#include <string>
#include <vector>

namespace pindrake::testing {

struct CorpusFile {
  std::string name;  // file name, such as "jazz-1460-standards.txt"
  std::string text;  // the whole file
};

// The corpus folder: $PINDRAKE_CORPUS_DIR, else the one the build was configured with.
std::string corpusDir();

// Every .txt and .html file of the corpus, sorted by name; read once.
const std::vector<CorpusFile>& corpusFiles();

// The names of the chart collections (the .txt files), sorted.
std::vector<std::string> chartCollections();

// One corpus file by name; throws std::runtime_error when it is missing.
const CorpusFile& corpusFile(const std::string& name);

}  // namespace pindrake::testing
