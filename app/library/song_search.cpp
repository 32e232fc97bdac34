#include "app/library/song_search.h"

#include <vector>

namespace pindrake::app::library {
namespace {

struct Needle {
  std::vector<char16_t> units;
  std::vector<char16_t> upper;
  std::vector<char16_t> lowerOfUpper;

  explicit Needle(const QString& text) {
    for (QChar c : text) {
      const QChar up = c.toUpper();
      units.push_back(c.unicode());
      upper.push_back(up.unicode());
      lowerOfUpper.push_back(up.toLower().unicode());
    }
  }

  bool matchesAt(const QChar* h, size_t i) const {
    const QChar c = h[i];
    if (c.unicode() == units[i]) return true;
    const QChar up = c.toUpper();
    return up.unicode() == upper[i] || up.toLower().unicode() == lowerOfUpper[i];
  }

  bool foundIn(const QString& haystack) const {
    const size_t n = static_cast<size_t>(haystack.size());
    const size_t m = units.size();
    if (m == 0) return true;
    if (m > n) return false;
    const QChar* h = haystack.constData();
    for (size_t start = 0; start + m <= n; ++start) {
      size_t i = 0;
      while (i < m && matchesAt(h + start, i)) ++i;
      if (i == m) return true;
    }
    return false;
  }
};

}  // namespace

bool isBlank(const QString& text) {
  for (QChar c : text) {
    if (!c.isSpace()) return false;
  }
  return true;
}

bool containsIgnoringCase(const QString& haystack, const QString& needle) {
  return Needle(needle).foundIn(haystack);
}

SongList filterSongs(const SongList& songs, const QString& searchText) {
  if (isBlank(searchText)) return songs;
  const Needle needle(searchText);
  SongList shown;
  for (const SongPtr& song : songs) {
    const SongRow& m = *song;
    if (needle.foundIn(QString::fromStdString(m.title)) ||
        (m.composer && needle.foundIn(QString::fromStdString(*m.composer)))) {
      shown.push_back(song);
    }
  }
  return shown;
}

void SongSearchIndex::reset(const SongList& songs) {
  titles_.clear();
  composers_.clear();
  titles_.reserve(songs.size());
  composers_.reserve(songs.size());
  for (const SongPtr& song : songs) {
    titles_.push_back(QString::fromStdString(song->title));
    composers_.push_back(song->composer ? std::optional<QString>(QString::fromStdString(*song->composer))
                                        : std::nullopt);
  }
}

SongList SongSearchIndex::filter(const SongList& songs, const QString& searchText) const {
  if (isBlank(searchText)) return songs;
  if (songs.size() != titles_.size()) return filterSongs(songs, searchText);
  const Needle needle(searchText);
  SongList shown;
  for (size_t i = 0; i < songs.size(); ++i) {
    if (needle.foundIn(titles_[i]) || (composers_[i] && needle.foundIn(*composers_[i]))) {
      shown.push_back(songs[i]);
    }
  }
  return shown;
}

}  // namespace pindrake::app::library
