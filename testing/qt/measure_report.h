// What a measuring program prints: its prose for a person as it goes, and at its end one
// line a figure for a script to read, "name value unit" ("window_first_frame 412 ms").
// A warm-up round runs the same code with a report that prints nothing.
//
//   MeasureReport report;
//   report.say("  open %d: songs listed after %.3f s\n", i, took);
//   report.figure("ireal_open_1_listed", took, "s");
//   report.printFigures();
#pragma once

#include <string>
#include <vector>

namespace pindrake::testing {

class MeasureReport {
 public:
  // A report that prints when `shown`, else keeps still (a warm-up round's).
  explicit MeasureReport(bool shown = true) : shown_(shown) {}

  // Prints prose, as printf does.
  void say(const char* format, ...) const __attribute__((format(printf, 2, 3)));
  // Keeps a figure for printFigures(); `name` and `unit` hold no spaces.
  void figure(const std::string& name, double value, const std::string& unit);
  // The figures kept, one line each, in the order given.
  void printFigures() const;

 private:
  struct Figure {
    std::string name;
    double value = 0;
    std::string unit;
  };

  bool shown_;
  std::vector<Figure> figures_;
};

}  // namespace pindrake::testing
