// Writes the edit harness's seeds: byte strings from a seeded stream, one for each
// of its charts and a few lengths (up to the harness's input limit).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "testing/edit_actions.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: edit_seeds <folder>\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  pindrake::testing::SeededDraw draw(7);
  int count = 0;
  for (int chart = 0; chart < 32; ++chart) {
    for (std::size_t length : {8u, 16u, 32u}) {
      std::string bytes(1, static_cast<char>(chart));
      while (bytes.size() < length) bytes.push_back(static_cast<char>(draw.below(256)));
      std::ofstream(dir / ("seed-" + std::to_string(count++)), std::ios::binary) << bytes;
    }
  }
  std::cout << "wrote " << count << " seeds\n";
  return 0;
}
