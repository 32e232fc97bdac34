// The search of the song lists: which songs of a list match a search text.
//
//   SongList shown = filterSongs(songs, u"bill"_qs);  // titles or composers holding "bill"
//   SongSearchIndex index;
//   index.reset(songs);                                // the texts folded once
//   std::vector<int> rows = index.matches(u"bill"_qs);  // positions in songs, ascending
#pragma once

#include <QtCore/QString>

#include <cstdint>
#include <string>
#include <vector>

#include "app/library/library_store.h"

namespace pindrake::app::library {

// Whether the text is empty or white space only (Unicode white space).
bool isBlank(const QString& text);

// Whether `haystack` holds `needle` as typed (not trimmed), ignoring case one UTF-16 unit
// at a time: two units match when equal, when their upper-case forms are equal, or when
// the lower-case forms of those are.
bool containsIgnoringCase(const QString& haystack, const QString& needle);

// The songs, in order, whose title holds the search text or, failing that, whose
// composer does; the list itself for a blank search text.
SongList filterSongs(const SongList& songs, const QString& searchText);

// The search texts of one song list, folded once per list so that each keystroke only
// compares.
class SongSearchIndex {
 public:
  // Made for `songs`; positions given out refer to this list.
  void reset(const SongList& songs);
  // The number of songs of the list given to reset.
  int size() const { return static_cast<int>(starts_.size() / 2); }
  // The positions, ascending, of the songs filterSongs would keep: all of them for a
  // blank search text.
  std::vector<int> matches(const QString& searchText) const;
  // filterSongs(songs, searchText) over the texts made by reset; `songs` must be the
  // list given to reset (another list is filtered afresh).
  SongList filter(const SongList& songs, const QString& searchText) const;

 private:
  // Every song's folded title and composer, one after another; song i's title runs from
  // starts_[2i] to starts_[2i + 1], its composer from there to the next song's start.
  std::u16string folded_;
  std::vector<uint32_t> starts_;
};

}  // namespace pindrake::app::library
