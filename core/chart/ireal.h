// The iReal chart reader: finds irealb:// and irealbook:// links in any text, splits
// them into song records, reads each record's fields and its music string (plain or
// scrambled behind MUSIC_PREFIX) into an IRealChart.
//
//   std::vector<IRealChart> charts = IReal::parse(pastedText);  // throws ChartNotFound
//   std::vector<IRealCell> cells = IReal::parseCells("[C^7 |D-7 G7 ]");
//
// Nothing here fails on odd input but `parse`: unreadable records are left out,
// unreadable chords have no parsed value, unknown marks stay in the annotations.
// Input text is UTF-8; ill-formed bytes are read as U+FFFD.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/chart/model.h"

namespace pindrake::core {

// No chart could be found in a text given to IReal::parse.
class ChartNotFound : public std::invalid_argument {
 public:
  ChartNotFound() : std::invalid_argument(std::string(MESSAGE)) {}
  static constexpr std::string_view MESSAGE = "No iReal Pro chart found in that text";
};

struct IReal {
  // Marker that precedes a scrambled music string; fixed by the iReal format.
  static constexpr std::string_view MUSIC_PREFIX = "1r34LbKcu7";

  // The links of a text: when the trimmed text starts with a link, that link and every
  // further one that follows white space, each running to the next (so that several
  // links or playlists pasted one after another are read apart); else every
  // href="..." (or '...') holding one, else every bare link, "&amp;" in them turned
  // into "&", in order and each distinct link once (a page may list its songs one
  // link apiece). Empty when there is none.
  static std::vector<std::string> links(std::string_view text);

  // The charts of every link of the text, in order. Throws ChartNotFound when no link
  // or no chart is found.
  static std::vector<IRealChart> parse(std::string_view text);

  // Every readable song record of a link (the playlist name after the last "==="
  // is dropped), in order; possibly empty.
  static std::vector<IRealChart> parsePlaylist(std::string_view link);

  // The decoded song records of a link, the playlist name dropped: what parsePlaylist
  // reads one by one with parseSong.
  static std::vector<std::string> playlistRecords(std::string_view link);

  // One decoded song record ("Title=Composer==Style=Key==music=..."), or none when
  // it holds fewer than six fields.
  static std::optional<IRealChart> parseSong(std::string_view record);

  // A chart from its link fields: cells from `music`, meter from the first
  // time-signature mark, key and minor flag from `key`, defaults for the rest.
  static IRealChart chartFromFields(std::string_view title,
                                    const std::optional<std::string>& composer,
                                    const std::optional<std::string>& style, std::string_view key,
                                    std::optional<int32_t> transpose, std::string_view music,
                                    const std::optional<std::string>& compStyle,
                                    std::optional<int32_t> tempo, std::optional<int32_t> repeats,
                                    std::string url);

  // Swaps the two words of a two-word name ("Beta Alpha" -> "Alpha Beta"); any other
  // text is returned unchanged.
  static std::string swapComposerName(std::string_view name);

  // The leading integer of a text ("120bpm" -> 120, "+7" -> 7); none when there is
  // no number or it does not fit 32 bits.
  static std::optional<int32_t> jsParseInt(std::string_view text);

  // The cells of a music string (scrambled or plain, or a whole link or record
  // holding one); never empty.
  static std::vector<IRealCell> parseCells(std::string_view music);

  // The format's 50-character chunk scramble over UTF-16 code units; its own inverse.
  static std::string scrambleChunks(std::string_view text);

  // A chord symbol ("C-7/Bb", "Cb^7"), or none when it starts with no letter A-G.
  static std::optional<Chord> parseChord(std::string_view text);

  // The trimmed text when it is one of the seventeen root names, else none.
  static std::optional<std::string> normalizeNote(std::string_view text);

  // A time-signature mark "T<d><d>": "T12" is 12/8, else first digit over second.
  // A zero digit gives none.
  static std::optional<TimeSignature> decodeTimeSig(std::string_view annotation);
};

}  // namespace pindrake::core
