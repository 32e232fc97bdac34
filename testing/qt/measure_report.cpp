/*
 * Writes a measuring program's output to stdout: prose at once, figures only when printFigures()
 * is called; a report not shown still collects its figures.
 */
#include "testing/qt/measure_report.h"

#include <cstdarg>
#include <cstdio>

namespace pindrake::testing {

void MeasureReport::say(const char* format, ...) const {
  if (!shown_) return;
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
}

void MeasureReport::figure(const std::string& name, double value, const std::string& unit) {
  figures_.push_back({name, value, unit});
}

void MeasureReport::printFigures() const {
  if (!shown_) return;
  // Six significant digits: 1234.5678 is printed as 1234.57.
  for (const Figure& f : figures_) std::printf("%s %.6g %s\n", f.name.c_str(), f.value, f.unit.c_str());
  std::fflush(stdout);
}

}  // namespace pindrake::testing
