/*
 * A least-recently-used cache: a list holds the entries in order of use, a hash index finds them
 * by key, and one mutex guards both.
 */
#include "app/library/parse_cache.h"

namespace pindrake::app::library {

ParseCache::ParseCache(int32_t capacity) : capacity_(capacity) {
  index_.reserve(static_cast<size_t>(std::max(capacity, 0)) + 1);
}

ChartPtr ParseCache::get(const std::string& key, const std::function<ChartPtr()>& compute) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (auto it = index_.find(key); it != index_.end()) {
    entries_.splice(entries_.end(), entries_, it->second);
    return it->second->value;
  }
  ChartPtr value = compute();
  entries_.push_back(Entry{key, value});
  // The index keys on a view of the string in the list node, which neither splicing nor other
  // insertions move.
  index_.emplace(entries_.back().key, std::prev(entries_.end()));
  if (entries_.size() > static_cast<size_t>(std::max(capacity_, 0))) {
    // The index entry goes first, because its key views the string that pop_front destroys.
    index_.erase(entries_.front().key);
    entries_.pop_front();
  }
  return value;
}

size_t ParseCache::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_.size();
}

std::vector<std::string> ParseCache::keysByUse() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> keys;
  for (const Entry& e : entries_) keys.push_back(e.key);
  return keys;
}

}  // namespace pindrake::app::library
