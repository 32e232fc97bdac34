// Reading and expanding real charts: songs per second for the whole corpus and for
// the 1,460-song jazz playlist, with the heap bytes and blocks a parse or an
// expansion asks for and the bytes its result keeps.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "core/chart/ireal.h"
#include "core/chart/timeline.h"
#include "testing/corpus.h"

// Every allocation of this program is counted: a header in front of each block
// holds its size, so that a release knows what it gives back. The benchmarks run on
// one thread, and a counter is read and written again without a locked instruction:
// a locked one per block would be a fence in the middle of the code being timed.
namespace {

void add(std::atomic<std::size_t>& counter, std::size_t amount) {
  counter.store(counter.load(std::memory_order_relaxed) + amount, std::memory_order_relaxed);
}

std::atomic<std::size_t> allocatedBytes{0};
std::atomic<std::size_t> allocatedBlocks{0};
std::atomic<std::size_t> releasedBytes{0};
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* counted(std::size_t size) {
  void* raw = std::malloc(size + kHeader);
  if (!raw) throw std::bad_alloc();
  *static_cast<std::size_t*>(raw) = size;
  add(allocatedBytes, size);
  add(allocatedBlocks, 1);
  return static_cast<char*>(raw) + kHeader;
}

void release(void* p) noexcept {
  if (!p) return;
  void* raw = static_cast<char*>(p) - kHeader;
  add(releasedBytes, *static_cast<std::size_t*>(raw));
  std::free(raw);
}

// Heap use since it was made.
struct HeapCount {
  std::size_t bytes0 = allocatedBytes.load();
  std::size_t blocks0 = allocatedBlocks.load();
  std::size_t released0 = releasedBytes.load();

  double bytes() const { return static_cast<double>(allocatedBytes.load() - bytes0); }
  double blocks() const { return static_cast<double>(allocatedBlocks.load() - blocks0); }
  // Allocated and not yet released.
  double kept() const {
    return static_cast<double>(allocatedBytes.load() - bytes0) -
           static_cast<double>(releasedBytes.load() - released0);
  }
};

}  // namespace

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

namespace {

using namespace pindrake::core;
using pindrake::testing::corpusFile;
using pindrake::testing::corpusFiles;

// Every link of every corpus file, found, decoded and parsed.
void BM_ParseCorpus(benchmark::State& state) {
  std::size_t songs = 0;
  for (auto _ : state) {
    songs = 0;
    for (const auto& file : corpusFiles()) {
      try {
        songs += IReal::parse(file.text).size();
      } catch (const ChartNotFound&) {
      }
    }
  }
  state.counters["songs/s"] =
      benchmark::Counter(static_cast<double>(songs), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ParseCorpus)->Unit(benchmark::kMillisecond);

std::size_t cellCount(const std::vector<IRealChart>& charts) {
  std::size_t cells = 0;
  for (const IRealChart& c : charts) cells += c.cells.size();
  return cells;
}

// Bytes and blocks of one parse, the bytes it asks for beyond what it keeps, and
// the bytes its charts keep per cell (the charts' own records included).
void BM_ParseJazz1460(benchmark::State& state) {
  const std::string& text = corpusFile("jazz-1460-standards.txt").text;
  std::size_t songs = 0;
  for (auto _ : state) {
    auto charts = IReal::parse(text);
    songs = charts.size();
    benchmark::DoNotOptimize(charts);
  }
  state.counters["songs/s"] =
      benchmark::Counter(static_cast<double>(songs), benchmark::Counter::kIsIterationInvariantRate);
  const HeapCount heap;
  const std::vector<IRealChart> charts = IReal::parse(text);
  state.counters["bytes"] = heap.bytes();
  state.counters["blocks"] = heap.blocks();
  state.counters["bytes/input"] = heap.bytes() / static_cast<double>(text.size());
  // What the parse asks for beyond what its charts keep: its working room.
  state.counters["working/input"] = (heap.bytes() - heap.kept()) / static_cast<double>(text.size());
  state.counters["kept/cell"] = heap.kept() / static_cast<double>(cellCount(charts));
}
BENCHMARK(BM_ParseJazz1460)->Unit(benchmark::kMillisecond);

std::vector<IRealChart> corpusCharts() {
  std::vector<IRealChart> all;
  for (const auto& file : corpusFiles()) {
    try {
      for (auto& c : IReal::parse(file.text)) all.push_back(std::move(c));
    } catch (const ChartNotFound&) {
    }
  }
  return all;
}

void expandAll(benchmark::State& state, const std::vector<IRealChart>& charts) {
  for (auto _ : state) {
    for (const IRealChart& chart : charts) {
      benchmark::DoNotOptimize(expandForm(chart.cells, 1, TimeSignature::DEFAULT));
    }
  }
  state.counters["songs/s"] = benchmark::Counter(static_cast<double>(charts.size()),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

// The form of every parsed chart, one chorus each.
void BM_ExpandCorpus(benchmark::State& state) {
  static const std::vector<IRealChart> charts = corpusCharts();
  expandAll(state, charts);
}
BENCHMARK(BM_ExpandCorpus)->Unit(benchmark::kMillisecond);

// Also the bytes and blocks of one expansion of every chart, and the bytes the
// timelines keep per played bar (their own records included).
void BM_ExpandJazz1460(benchmark::State& state) {
  static const std::vector<IRealChart> charts =
      IReal::parse(corpusFile("jazz-1460-standards.txt").text);
  expandAll(state, charts);
  std::vector<PlaybackTimeline> timelines;
  timelines.reserve(charts.size());
  const HeapCount heap;
  for (const IRealChart& chart : charts) {
    timelines.push_back(expandForm(chart.cells, 1, TimeSignature::DEFAULT));
  }
  const double kept = heap.kept() + static_cast<double>(sizeof(PlaybackTimeline) * charts.size());
  std::size_t bars = 0;
  for (const PlaybackTimeline& t : timelines) bars += t.bars.size();
  state.counters["bytes"] = heap.bytes();
  state.counters["blocks"] = heap.blocks();
  state.counters["bytes/bar"] = heap.bytes() / static_cast<double>(bars);
  state.counters["kept/bar"] = kept / static_cast<double>(bars);
}
BENCHMARK(BM_ExpandJazz1460)->Unit(benchmark::kMillisecond);

}  // namespace
