// The library dialog's search: which songs of a list match a search text.
//
//   SongList shown = filterSongs(songs, u"bill"_qs);  // titles or composers holding "bill"
#pragma once

#include <QtCore/QString>

#include <optional>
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

// The search texts of one song list, made once per list so that each keystroke only
// compares.
class SongSearchIndex {
 public:
  // Made for `songs`, which must stay the list given to `filter`.
  void reset(const SongList& songs);
  // filterSongs(songs, searchText) over the texts made by reset.
  SongList filter(const SongList& songs, const QString& searchText) const;

 private:
  std::vector<QString> titles_;
  std::vector<std::optional<QString>> composers_;
};

}  // namespace pindrake::app::library
