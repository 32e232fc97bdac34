/*
 * Matches a search text against titles and composers by folding both sides and looking for a plain
 * substring. filterSongs folds every song on each call, while SongSearchIndex folds a list once
 * into one long buffer and then folds only the search text. Both treat a blank search as no filter
 * and keep the list's order.
 */
#include "app/library/song_search.h"

#include <string_view>

namespace pindrake::app::library {
namespace {

// Two units match when equal, when their upper-case forms are, or when the lower-case
// forms of those are: exactly when the lower-case forms of their upper-case forms are.
char16_t folded(QChar c) { return c.toUpper().toLower().unicode(); }

// Folding maps each unit to exactly one unit, so lengths never change and the two halves of a
// surrogate pair stay in place.
void appendFolded(std::u16string& out, const QString& text) {
  for (QChar c : text) out.push_back(folded(c));
}

void appendFolded(std::u16string& out, const std::string& utf8) { appendFolded(out, QString::fromStdString(utf8)); }

std::u16string foldedText(const QString& text) {
  std::u16string out;
  out.reserve(static_cast<size_t>(text.size()));
  appendFolded(out, text);
  return out;
}

// An empty needle is found in any text, which is why the song searches deal with blank texts
// before they get here.
bool holds(std::u16string_view haystack, std::u16string_view needle) {
  return haystack.find(needle) != std::u16string_view::npos;
}

}  // namespace

bool isBlank(const QString& text) {
  for (QChar c : text) {
    if (!c.isSpace()) return false;
  }
  return true;
}

bool containsIgnoringCase(const QString& haystack, const QString& needle) {
  return holds(foldedText(haystack), foldedText(needle));
}

SongList filterSongs(const SongList& songs, const QString& searchText) {
  if (isBlank(searchText)) return songs;
  const std::u16string needle = foldedText(searchText);
  SongList shown;
  for (const SongPtr& song : songs) {
    // The composer is folded only when the title does not match.
    if (holds(foldedText(QString::fromStdString(song->title)), needle) ||
        (song->composer && holds(foldedText(QString::fromStdString(*song->composer)), needle))) {
      shown.push_back(song);
    }
  }
  return shown;
}

// Writes two starts per song and one closing end. For "Blue" by "Ann" and "So" without a composer,
// the buffer is "blueannso" and the starts are 0, 4, 7, 9, 9. Five starts halve to a size of 2,
// and an index never reset has size 0.
void SongSearchIndex::reset(const SongList& songs) {
  folded_.clear();
  starts_.clear();
  starts_.reserve(2 * songs.size() + 1);
  for (const SongPtr& song : songs) {
    starts_.push_back(static_cast<uint32_t>(folded_.size()));
    appendFolded(folded_, song->title);
    starts_.push_back(static_cast<uint32_t>(folded_.size()));
    if (song->composer) appendFolded(folded_, *song->composer);
  }
  starts_.push_back(static_cast<uint32_t>(folded_.size()));
}

std::vector<int> SongSearchIndex::matches(const QString& searchText) const {
  std::vector<int> found;
  const int count = size();
  if (isBlank(searchText)) {
    found.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) found[static_cast<size_t>(i)] = i;
    return found;
  }
  // A blank text never reaches here, so an empty or absent composer (an empty run)
  // cannot match.
  const std::u16string needle = foldedText(searchText);
  const std::u16string_view all(folded_);
  for (int i = 0; i < count; ++i) {
    const size_t title = starts_[2 * static_cast<size_t>(i)];
    const size_t composer = starts_[2 * static_cast<size_t>(i) + 1];
    const size_t end = starts_[2 * static_cast<size_t>(i) + 2];
    // Title and composer are searched apart so that no match runs across their border: "ea" must
    // not match "blue" followed by "ann".
    if (holds(all.substr(title, composer - title), needle) || holds(all.substr(composer, end - composer), needle)) {
      found.push_back(i);
    }
  }
  return found;
}

SongList SongSearchIndex::filter(const SongList& songs, const QString& searchText) const {
  if (isBlank(searchText)) return songs;
  // A different length shows that the index was made for another list, whose positions could run
  // past the end of this one, so the songs are searched directly.
  if (static_cast<int>(songs.size()) != size()) return filterSongs(songs, searchText);
  SongList shown;
  for (int i : matches(searchText)) shown.push_back(songs[static_cast<size_t>(i)]);
  return shown;
}

}  // namespace pindrake::app::library
