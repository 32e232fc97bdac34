/*
 * Loads the chart corpus into memory on first use and serves later lookups from that one copy, so
 * the references it hands out stay valid until the program's statics are destroyed.
 */
#include "testing/corpus.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pindrake::testing {

std::string corpusDir() {
  // An empty variable counts as unset.
  if (const char* env = std::getenv("PINDRAKE_CORPUS_DIR"); env && *env) return env;
  return PINDRAKE_DEFAULT_CORPUS_DIR;
}

const std::vector<CorpusFile>& corpusFiles() {
  // If the folder is missing, the throw leaves the static uninitialised and the next call tries
  // again.
  static const std::vector<CorpusFile> files = [] {
    namespace fs = std::filesystem;
    std::vector<CorpusFile> out;
    const fs::path dir = corpusDir();
    if (!fs::is_directory(dir)) throw std::runtime_error("corpus folder not found: " + dir.string());
    for (const auto& entry : fs::directory_iterator(dir)) {
      const auto ext = entry.path().extension();
      if (ext != ".txt" && ext != ".html") continue;
      // Binary mode keeps line endings as they are on disk.
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      out.push_back({entry.path().filename().string(), text.str()});
    }
    // Directory order is unspecified, so sorting gives tests the same order on each machine.
    std::sort(out.begin(), out.end(),
              [](const CorpusFile& a, const CorpusFile& b) { return a.name < b.name; });
    return out;
  }();
  return files;
}

std::vector<std::string> chartCollections() {
  std::vector<std::string> out;
  for (const CorpusFile& f : corpusFiles()) {
    if (f.name.ends_with(".txt")) out.push_back(f.name);
  }
  return out;
}

const CorpusFile& corpusFile(const std::string& name) {
  for (const CorpusFile& f : corpusFiles()) {
    if (f.name == name) return f;
  }
  throw std::runtime_error("corpus file not found: " + name);
}

}  // namespace pindrake::testing
