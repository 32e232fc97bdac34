// The library dialog's search: which songs of a list match a search text.
//
//   ChartList shown = filterSongs(songs, u"bill"_qs);  // titles or composers holding "bill"
#pragma once

#include <QtCore/QString>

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
ChartList filterSongs(const ChartList& songs, const QString& searchText);

}  // namespace pindrake::app::library
