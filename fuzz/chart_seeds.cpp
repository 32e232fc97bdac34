// Writes the chart harness's seeds: every 7th song of the corpus as a single-song
// link, the small corpus files whole, and a few truncated links.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "core/chart/ireal.h"
#include "testing/corpus.h"

using namespace pindrake::core;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: chart_seeds <folder>\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  int count = 0;
  auto write = [&](const std::string& text) {
    std::ofstream(dir / ("seed-" + std::to_string(count++)), std::ios::binary) << text;
  };
  for (const auto& file : pindrake::testing::corpusFiles()) {
    if (file.text.size() <= 16384) write(file.text);
    std::vector<IRealChart> charts;
    try {
      charts = IReal::parse(file.text);
    } catch (const ChartNotFound&) {
      continue;
    }
    for (std::size_t i = 0; i < charts.size(); i += 7) {
      write(charts[i].url);
      if (i % 70 == 0) write(charts[i].url.substr(0, charts[i].url.size() / 2));
    }
  }
  std::cout << "wrote " << count << " seeds\n";
  return 0;
}
