// Remembers what reading each chart link gave (a chart or none), for the links used
// most recently, so that a live view that runs again reads only links it has not met.
//
//   ParseCache cache(4096);
//   ChartPtr chart = cache.get(url, [&] { return readChart(url); });
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/library/internal/link_hash.h"
#include "core/chart/model.h"

namespace pindrake::app::library {

// A chart as the library hands it out: shared, never changed; null for none.
using ChartPtr = std::shared_ptr<const core::IRealChart>;

class ParseCache {
 public:
  explicit ParseCache(int32_t capacity);

  // The cached value for `key` (which becomes the most recently used), or else the value
  // `compute` returns, cached under `key` even when null. `compute` runs under the
  // cache's lock, so each link is read once however many views ask at the same time.
  // When `compute` throws, nothing is cached and the exception goes to the caller.
  ChartPtr get(const std::string& key, const std::function<ChartPtr()>& compute);

  int32_t capacity() const { return capacity_; }
  size_t size() const;
  // The keys from the least to the most recently used.
  std::vector<std::string> keysByUse() const;

 private:
  struct Entry {
    std::string key;
    ChartPtr value;
  };

  const int32_t capacity_;
  mutable std::mutex mutex_;
  std::list<Entry> entries_;  // least recently used first
  std::unordered_map<std::string_view, std::list<Entry>::iterator, internal::LinkHash> index_;
};

}  // namespace pindrake::app::library
