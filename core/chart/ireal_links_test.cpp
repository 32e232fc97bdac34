/*
 * Checks how link text and song records turn into charts, going through the public IReal calls
 * from whole texts down to single values. The parse tests cover finding links, splitting playlists
 * at "===" and the exception when no song is readable. The parseSong tests feed one record each
 * and pin which piece becomes which field, a choice that rests on the piece count and on where the
 * music marker sits. The rest cover building a chart from given fields, the composer swap and the
 * integer rule. Most records share one music string, so cases differ in layout and not in cells.
 */
#include <gtest/gtest.h>

#include "core/chart/ireal.h"
#include "core/chart/ireal_export.h"
#include "core/chart/uri_codec.h"

namespace pindrake::core {
namespace {

// The prefix is what holdsMarker looks for, so with eight pieces this string's position picks the
// layout. Tests of the layouts without a marker write their music out plain instead.
const std::string kMusic = std::string(IReal::MUSIC_PREFIX) + IReal::scrambleChunks("[T44C^7 |G7 Z");

std::string link(const std::string& record) { return "irealb://" + UriCodec::encode(record); }

TEST(Parse, TextStartingWithALinkIsUsedWhole) {
  // "%26amp;" turns into "&amp;" only at percent-decoding, and nothing unescapes entities after
  // that, so the title keeps it. The outer blanks and the newline are trimmed before the scheme is
  // looked for.
  const std::string l = "  irealb://A%26amp;B=C==Swing=C==" + kMusic + "=0=0 \n";
  const auto charts = IReal::parse(l);
  ASSERT_EQ(charts.size(), 1u);
  EXPECT_EQ(charts[0].meta.title, "A&amp;B");
}

// Links or playlists pasted one after another, on lines or with spaces between them,
// are each read as written; words between two links go with the one before.
TEST(Parse, EveryLinkOfATextStartingWithOneIsRead) {
  // Empty pieces are dropped, so "==" separates like "=": this record has seven pieces, namely
  // One, C, S, C, the music, 0 and 0.
  const std::string one = link("One=C==S=C==" + kMusic + "=0=0");
  const std::string list = link("Two=C==S=C==" + kMusic + "=0=0===Three=C==S=C==" + kMusic +
                                "=0=0===Some List");
  // Repeats stay here, unlike on a page, because splitLinks does not compare links. In the fourth
  // case the stray words join the first link's last piece, which still starts with 0 and adds no
  // "=", so the piece count holds.
  const struct {
    std::string text;
    std::vector<std::string> titles;
  } cases[] = {
      {one + "\n" + list, {"One", "Two", "Three"}},
      {list + "\r\n\r\n" + one + "\n", {"Two", "Three", "One"}},
      {one + " " + one, {"One", "One"}},
      {one + "\nnot a link, then " + list, {"One", "Two", "Three"}},
      {one + "\nno further link", {"One"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    std::vector<std::string> titles;
    for (const IRealChart& chart : IReal::parse(c.text)) titles.push_back(chart.meta.title);
    EXPECT_EQ(titles, c.titles);
  }
  EXPECT_EQ(IReal::links("  " + one + "\n\t" + one + "  ").size(), 2u);
}

// A page with a link per song gives every song, in order; a link met twice is read
// once, and links outside an href count only where the page has none in one.
TEST(Parse, EveryLinkOfAPageIsRead) {
  auto song = [](const std::string& title) { return title + "=C==S=C==" + kMusic + "=0=0"; };
  // This "&amp;" stands unencoded in the link, so everyMatch turns it into "&" before decoding and
  // the title reads "One&Two".
  const std::string a = "irealb://" + song("One&amp;Two");
  const std::string b = "irealbook://" + song("Second");
  const std::string list = "irealb://" + song("Three") + "===" + song("Four") + "===List";
  // Outside an href a link ends at white space: written out in text, it is encoded.
  auto bare = [&](const std::string& scheme, const std::string& title) {
    // The scheme stays unencoded because both the bare-link pattern and dropScheme need a literal
    // "://".
    return scheme + UriCodec::encode(song(title));
  };
  const struct {
    std::string text;
    std::vector<std::string> titles;
  } cases[] = {
      {"<a href=\"https://x\">x</a> <a href='" + a + "'>a</a> <a href=\"" + b + "\">b</a>",
       {"One&Two", "Second"}},
      {"<p><a href=\"" + b + "\">b</a></p>\n<p><a href=\"" + list + "\">list</a></p>",
       {"Second", "Three", "Four"}},
      {"<a href=\"" + a + "\">a</a> <a href=\"" + b + "\">b</a> <a href=\"" + a + "\">a</a>",
       {"One&Two", "Second"}},
      {"<a href=\"" + b + "\">b</a> and " + a, {"Second"}},
      {"Forum post: " + bare("irealbook://", "Second") + " and then\n" +
           bare("irealb://", "Three") + " twice " + bare("irealbook://", "Second"),
       {"Second", "Three"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    std::vector<std::string> titles;
    for (const IRealChart& chart : IReal::parse(c.text)) titles.push_back(chart.meta.title);
    EXPECT_EQ(titles, c.titles);
  }
}

// The href pattern ignores case while dropScheme compares exactly. The leftover scheme holds no
// "=", so the record still splits into seven pieces.
TEST(Parse, HrefSchemeIsCaseInsensitive) {
  const auto charts = IReal::parse("<a HREF=\"IREALB://T=C==S=C==" + kMusic + "=0=0\">");
  // The scheme in upper case is not dropped, so it stays in the title.
  ASSERT_EQ(charts.size(), 1u);
  EXPECT_EQ(charts[0].meta.title, "IREALB://T");
}

TEST(Parse, BareLinkEndsAtWhiteSpaceOnly) {
  const std::string music = UriCodec::encode(kMusic);
  auto charts = IReal::parse("see irealb://T=C==S=C==" + music + "=0=0 here");
  ASSERT_EQ(charts.size(), 1u);
  EXPECT_EQ(charts[0].meta.repeats, std::nullopt);
  // A quote or a tag does not end a bare link, so the last piece is the whole 4"<b>, and
  // jsParseInt stops at the first character that is no digit.
  charts = IReal::parse("see irealb://T=C==S=C==" + music + "=0=4\"<b>");
  ASSERT_EQ(charts.size(), 1u);
  EXPECT_EQ(charts[0].meta.repeats, 4);  // "4\"<b>" still reads as 4
}

TEST(Parse, FailsWithTheMessageWhenNothingIsFound) {
  // The last two texts do yield a link, but their records have three pieces and one, below the
  // minimum of six, so the chart list stays empty and parse throws.
  for (const char* text : {"", "no chart here", "irealb://only=three=fields",
                           "<a href=\"irealb://x\">"}) {
    SCOPED_TRACE(text);
    try {
      IReal::parse(text);
      FAIL() << "expected ChartNotFound";
    } catch (const ChartNotFound& e) {
      EXPECT_STREQ(e.what(), "No iReal Pro chart found in that text");
    }
  }
}

TEST(ParsePlaylist, DropsThePlaylistNameAfterTheLastSeparator) {
  const std::string a = "A=C==S=C==" + kMusic + "=0=0";
  const std::string b = "B=C==S=C==" + kMusic + "=0=0";
  EXPECT_EQ(IReal::parsePlaylist("irealb://" + a + "===" + b + "===My List").size(), 2u);
  // With more than one entry the last is taken as the playlist name, whatever it holds. Joining
  // two songs without a name therefore loses B.
  const auto joined = IReal::parsePlaylist("irealb://" + a + "===" + b);
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_EQ(joined[0].meta.title, "A");
  // A single entry is kept as a song, but two pieces are too few. parsePlaylist then returns an
  // empty list where parse would throw.
  EXPECT_TRUE(IReal::parsePlaylist("irealb://x=y").empty());
}

TEST(ParseSong, SevenPieces) {
  const auto chart = IReal::parseSong("T=C==Medium Swing=Bb==" + kMusic + "=120=3");
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart->meta.style, "Medium Swing");
  EXPECT_EQ(chart->meta.key, "Bb");
  EXPECT_EQ(chart->meta.tempo, 120);
  EXPECT_EQ(chart->meta.repeats, 3);
  EXPECT_EQ(chart->meta.transpose, std::nullopt);
}

TEST(ParseSong, EightPiecesWithMusicInPieceFive) {
  // The marker in piece five makes piece six the comp style, seven the tempo and eight the repeat
  // count. This layout has no place for a transpose.
  const auto chart = IReal::parseSong("T=Comp=Style=C=" + kMusic + "=Jazz-Waltz=0=2");
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart->meta.compStyle, "Jazz-Waltz");
  EXPECT_EQ(chart->meta.tempo, std::nullopt);  // 0 is absent and 2 is no tempo
  EXPECT_EQ(chart->meta.repeats, 2);
}

TEST(ParseSong, EightPiecesWithMusicInPieceSix) {
  // The same count with the marker in piece six: piece five is now the transpose, and the comp
  // style is the field left out.
  const auto chart = IReal::parseSong("T=Comp=Style=C=5=" + kMusic + "=140=1");
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart->meta.transpose, 5);
  EXPECT_EQ(chart->meta.tempo, 140);
  EXPECT_EQ(chart->meta.compStyle, std::nullopt);
}

TEST(ParseSong, NinePiecesAndTheTempoFallback) {
  auto chart = IReal::parseSong("T=C=S=F=-2=" + kMusic + "=Jazz-Swing=fast=96");
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart->meta.transpose, -2);
  EXPECT_EQ(chart->meta.compStyle, "Jazz-Swing");
  // The fallback passes over the repeat count, even one that looks like a tempo.
  EXPECT_EQ(chart->meta.tempo, std::nullopt);
  EXPECT_EQ(chart->meta.repeats, 96);
  // Piece eight is 0, so the fallback runs: it skips piece nine (60) as the repeat count, rejects
  // 300 as above 299 and takes 41, the lowest value it accepts.
  chart = IReal::parseSong("T=C=S=F=1=" + kMusic + "=x=0=60=300=41");
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart->meta.tempo, 41);
  EXPECT_EQ(chart->meta.repeats, 60);
  chart = IReal::parseSong("T=C=S=F=" + kMusic + "=x=0=120");
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart->meta.tempo, std::nullopt);
  EXPECT_EQ(chart->meta.repeats, 120);
}

TEST(ParseSong, ADashStandsForAnAbsentField) {
  // Since empty pieces vanish, a blank composer would shift every later field by one; the dash
  // holds its place.
  const auto chart = IReal::parseSong("T=-=-=C=0=" + kMusic + "=-=120=3");
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart->meta.composer, std::nullopt);
  EXPECT_EQ(chart->meta.style, std::nullopt);
  EXPECT_EQ(chart->meta.compStyle, std::nullopt);
  EXPECT_EQ(chart->meta.tempo, 120);
  // Only a lone dash: names that hold one are kept.
  const auto named = IReal::parseSong("T=Smith-Jones=Bossa-Nova=C=0=" + kMusic + "=Pop-Rock=120=3");
  ASSERT_TRUE(named);
  EXPECT_EQ(named->meta.composer, "Smith-Jones");
  EXPECT_EQ(named->meta.style, "Bossa-Nova");
  EXPECT_EQ(named->meta.compStyle, "Pop-Rock");
}

TEST(ParseSong, SixPiecesReadMusicFromPieceSix) {
  // Six pieces leave piece five ("n") unread. The dash ending "Eb-" marks minor and is cut off
  // before the note is normalized, and the two-word composer is swapped.
  const auto chart =
      IReal::parseSong("Title=Smith John=Up Tempo Swing=Eb-=n=[C^7 |D-7 G7 ]");
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart->meta.style, "Up Tempo Swing");
  EXPECT_EQ(chart->meta.key, "Eb");
  EXPECT_TRUE(chart->meta.minor);
  EXPECT_EQ(chart->meta.composer, "John Smith");
  EXPECT_EQ(chart->cells[0].chord(), "C^7");
}

TEST(ParseSong, EightPiecesWithoutMarkerReadPieceSeven) {
  // Neither piece five nor six has the marker, so music comes from piece seven and no piece counts
  // as repeats. That leaves piece eight open to the tempo fallback.
  const auto chart = IReal::parseSong("T=C=S=C=a=b=C7 D7=120");
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart->cells.front().chord(), "C7");
  EXPECT_EQ(chart->meta.tempo, 120);  // from the fallback
}

TEST(ParseSong, KeysAndDefaults) {
  // Minor is recognized by a trailing dash alone, so "Am" is no minor key, and the key falls back
  // to C.
  auto chart = IReal::parseSong("T=C=S=Am=" + kMusic + "=0=0");
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart->meta.key, "C");
  EXPECT_FALSE(chart->meta.minor);
  EXPECT_FALSE(IReal::parseSong(""));
  EXPECT_FALSE(IReal::parseSong("a=b=c=d=e"));
}

TEST(ParseSong, UrlEncodesTheRecordAsGiven) {
  const std::string record = "My Tune=C==S=C==" + kMusic + "=0=0";
  const auto chart = IReal::parseSong(record);
  ASSERT_TRUE(chart);
  // The link is rebuilt from the whole record, not from its pieces, so the empty pieces between
  // "==" survive.
  EXPECT_EQ(chart->url, link(record));
  EXPECT_EQ(chart->meta.timeSignature, (TimeSignature{4, 4}));
}

TEST(ChartFromFields, TimeSignatureFromTheFirstMark) {
  // An empty style counts as absent just as a missing one does, and the T34 mark wins over the
  // later T68.
  const auto chart = IReal::chartFromFields("", std::nullopt, std::string(), "G-", std::nullopt,
                                            "C,T34D,T68E", std::nullopt, std::nullopt,
                                            std::nullopt, "u");
  EXPECT_EQ(chart.meta.title, "Untitled");
  EXPECT_EQ(chart.meta.timeSignature, (TimeSignature{3, 4}));
  EXPECT_EQ(chart.meta.style, std::nullopt);
  EXPECT_EQ(chart.meta.key, "G");
  EXPECT_TRUE(chart.meta.minor);
}

TEST(SwapComposerName, SwapsTwoWordsOnly) {
  EXPECT_EQ(IReal::swapComposerName(" Beta   Alpha "), "Alpha Beta");
  EXPECT_EQ(IReal::swapComposerName("Beta"), "Beta");
  EXPECT_EQ(IReal::swapComposerName("Alpha Gamma Beta"), "Alpha Gamma Beta");
  // Unless there are exactly two words the name comes back as given, outer blanks included.
  EXPECT_EQ(IReal::swapComposerName(" Beta "), " Beta ");
  EXPECT_EQ(IReal::swapComposerName(""), "");
}

TEST(JsParseInt, LeadingIntegers) {
  struct Case {
    const char* text;
    std::optional<int32_t> expected;
  };
  // 2147483648 passes the overflow guard at 2^32 but fails the final 32-bit range check. The sign
  // is applied before that check, which lets -2147483648 through. "- 1" fails because a digit must
  // directly follow the sign.
  const Case cases[] = {{"120bpm", 120},        {"+7", 7},          {" -3x", -3},
                        {"abc", std::nullopt},  {"99999999999", std::nullopt},
                        {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
                        {"2147483648", std::nullopt}, {"", std::nullopt}, {"- 1", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IReal::jsParseInt(c.text), c.expected);
  }
}

}  // namespace
}  // namespace pindrake::core
