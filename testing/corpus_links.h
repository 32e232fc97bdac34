// The links a corpus file holds, for tests that read every chart of the corpus: the
// whole text of a .txt file, else each href that holds one. Needs pindrake_chart.
#pragma once

#include <string>
#include <vector>

#include "core/chart/regex.h"
#include "testing/corpus.h"

namespace pindrake::testing {

inline std::vector<std::string> corpusLinks(const CorpusFile& file) {
  if (file.name.ends_with(".txt")) return {file.text};
  static const core::Regex href(R"re(href=(["'])(irealb(?:ook)?://.*?)\1)re",
                                core::Regex::CASELESS);
  std::vector<std::string> links;
  std::size_t pos = 0;
  while (auto m = href.search(file.text, pos)) {
    links.emplace_back(m->group(2));
    pos = m->end();
  }
  return links;
}

}  // namespace pindrake::testing
