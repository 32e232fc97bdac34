// Writes the chart harness's seeds, each within the harness's input limit: from
// every 7th song of the corpus, links of its first cells as the writer writes them
// (a row, a bar), the same cells as plain music text, a truncated link, and the
// link inside an HTML attribute and after other text (the link finder's cases).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "core/chart/ireal.h"
#include "core/chart/ireal_export.h"
#include "testing/corpus.h"

using namespace pindrake::core;

namespace {

constexpr std::size_t MAX_SEED = 256;  // the harness's input limit in scripts/fuzz.sh

std::vector<IRealCell> firstCells(const std::vector<IRealCell>& cells, std::size_t n) {
  std::vector<IRealCell> out(cells.begin(), cells.begin() + static_cast<long>(std::min(n, cells.size())));
  if (!out.empty()) out.back().setBars(std::string(out.back().bars()) + "Z");
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: chart_seeds <folder>\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  int count = 0;
  auto write = [&](const std::string& text) {
    if (text.empty() || text.size() > MAX_SEED) return;
    std::ofstream(dir / ("seed-" + std::to_string(count++)), std::ios::binary) << text;
  };
  for (const auto& file : pindrake::testing::corpusFiles()) {
    std::vector<IRealChart> charts;
    try {
      charts = IReal::parse(file.text);
    } catch (const ChartNotFound&) {
      continue;
    }
    for (std::size_t i = 0; i < charts.size(); i += 7) {
      const IRealChart& chart = charts[i];
      for (std::size_t n : {4u, 16u}) {
        const std::vector<IRealCell> cells = firstCells(chart.cells, n);
        write(IRealExport::musicString(cells));
        std::string link;
        try {
          link = IRealExport::url(chart.meta, cells);
        } catch (const ChartNotWritable&) {
          continue;
        }
        write(link);
        if (i % 35 == 0) {
          write(link.substr(0, link.size() / 2));
          write("<p><a href=\"" + link + "\">" + chart.meta.title + "</a></p>");
          write("Play this one: " + link + " tonight");
        }
      }
    }
  }
  std::cout << "wrote " << count << " seeds\n";
  return 0;
}
