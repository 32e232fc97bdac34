/*
 * Turns presses on the chord keyboard into edit actions, and derives its captions, lit keys and
 * picker rows from the focused cell. Most keys go through act, which closes the open picker and
 * dispatches to the session; the session's stateChanged is passed on as changed, after which the
 * getters give the new values. Picker keys carry a string made of a kind letter, a colon and an
 * item: pickerRows writes these and pick takes them apart, so the two must be changed together.
 * The open picker and the alternate and text modes are the keyboard's own state, kept outside the
 * session.
 */
#include "chart-ui/edit/chord_keyboard.h"

#include <QtCore/QVariantMap>

#include <algorithm>

#include "chart-ui/edit/editor_tables.h"
#include "core/edit/chord_token.h"

namespace pindrake::ui::edit {

using namespace core::edit;
using core::IRealCell;

namespace {

// The size is passed on because a string_view need not end in a null character.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

bool hasAnnot(const IRealCell* c, std::string_view a) {
  return c && std::find(c->annots().begin(), c->annots().end(), a) != c->annots().end();
}

QVariantMap key(const QVariant& value, const QString& caption, bool active) {
  return {{QStringLiteral("value"), value}, {QStringLiteral("caption"), caption},
          {QStringLiteral("active"), active}};
}

// Pick values of the small pickers: a kind letter and the item.
QString pickValue(char kind, std::string_view item) { return QString(QChar(kind)) + u':' + q(item); }

}  // namespace

// Splits the palette into rows of 5, 5, 5, 4 and 4, then 5 for whatever remains; built on the
// first call and kept. With 26 qualities the first five rows take 23 and a sixth holds 3.
const std::vector<std::vector<std::string>>& QUALITY_ROWS() {
  static const auto rows = [] {
    const auto& all = QUALITY_PALETTE();
    std::vector<std::vector<std::string>> out;
    std::size_t i = 0;
    auto take = [&](std::size_t n) {
      // Clamped so that a short last row stops at the palette's end. i still advances by the full
      // n and may pass the end, which is why the loops below test it before each take.
      const std::size_t end = std::min(i + n, all.size());
      out.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(i), all.begin() + static_cast<std::ptrdiff_t>(end));
      i += n;
    };
    for (std::size_t n : {5, 5, 5, 4, 4})
      if (i < all.size()) take(n);
    while (i < all.size()) take(5);
    return out;
  }();
  return rows;
}

// Works byte by byte, so other UTF-8 text passes through unchanged: "^7" becomes "Δ7" and "h7"
// becomes "ø7".
std::string qualityCaption(std::string_view quality) {
  std::string out;
  for (char c : quality) {
    if (c == '^') out += "\u0394";
    else if (c == 'h') out += "\u00F8";
    else out += c;
  }
  return out;
}

// 0 and 1 share the single arrow; spacerActive is what tells them apart.
std::string spacerCaption(int32_t n) {
  if (n == 3) return "\u21F6";
  if (n == 2) return "\u21CA";
  return "\u2193";
}

// Counts 0, 1, 2, 3 and then stays at 3 instead of wrapping; a negative count goes to 1.
int32_t spacerNext(int32_t n) { return n >= 3 ? 3 : std::max(n + 1, 1); }

// Looks at the first character alone. The "|" returned for no match, or for no bars, is also what
// leftBarActive takes to mean inactive.
std::string leftBarCaption(std::string_view bars) {
  if (bars.starts_with('(')) return "\U0001D100";
  if (bars.starts_with('[')) return "\U0001D101";
  if (bars.starts_with('{')) return "\U0001D106";
  return "|";
}

// Searches the whole string, since an opening bar may come first: "[Z" gives the final bar here
// and the opening bracket on the left. If several closing signs occur, the order of these tests
// decides.
std::string rightBarCaption(std::string_view bars) {
  if (bars.find('Z') != std::string_view::npos) return "\U0001D102";
  if (bars.find('}') != std::string_view::npos) return "\U0001D107";
  if (bars.find(']') != std::string_view::npos) return "\U0001D101";
  if (bars.find(')') != std::string_view::npos) return "\U0001D100";
  return "|";
}

// Joins the suffix to the quality the cell already has: "7" and "sus" give "7sus". With no cell,
// no chord or a token that does not parse, the suffix stands alone.
std::string appendedQuality(const IRealCell* cell, std::string_view suffix) {
  std::string current;
  if (cell && cell->chord())
    if (auto parts = parseChordToken(*cell->chord())) current = parts->quality;
  return current + std::string(suffix);
}

ChordKeyboard::ChordKeyboard(QObject* parent) : QObject(parent) {}

void ChordKeyboard::componentComplete() {
  if (openQualities_) setPopover(Popover::QUALITY);
}

// Accepts null, which leaves the keyboard without a focused cell.
void ChordKeyboard::setSession(EditorSession* session) {
  if (session_ == session) return;
  // Without this the previous session would go on triggering changed on this keyboard.
  if (session_) disconnect(session_, nullptr, this, nullptr);
  session_ = session;
  if (session_) connect(session_, &EditorSession::stateChanged, this, &ChordKeyboard::changed);
  emit changed();
}

// Looked up on every call and not kept, because a dispatched action can replace the state the
// pointer leads into.
const IRealCell* ChordKeyboard::cell() const { return session_ ? session_->state().focusedCell() : nullptr; }
bool ChordKeyboard::focused() const { return cell() != nullptr; }

QString ChordKeyboard::draft() const {
  if (!session_) return {};
  return q(alternate_ ? session_->state().altDraft : session_->state().tokenDraft);
}

// Judged by the text in the field, not by the stored chord, so it follows what is being typed.
bool ChordKeyboard::qualityKeyEnabled() const {
  return focused() && rootOf(draft().toStdString()).has_value();
}

bool ChordKeyboard::small() const { return cell() && cell()->small(); }
QString ChordKeyboard::spacerCaptionText() const { return q(spacerCaption(cell() ? cell()->spacer() : 0)); }
bool ChordKeyboard::spacerActive() const { return cell() && cell()->spacer() >= 1; }
QString ChordKeyboard::leftBarCaptionText() const { return q(leftBarCaption(cell() ? cell()->bars() : "")); }
bool ChordKeyboard::leftBarActive() const { return cell() && leftBarCaption(cell()->bars()) != "|"; }
QString ChordKeyboard::rightBarCaptionText() const { return q(rightBarCaption(cell() ? cell()->bars() : "")); }
bool ChordKeyboard::rightBarActive() const { return cell() && rightBarCaption(cell()->bars()) != "|"; }

bool ChordKeyboard::endingsActive() const {
  const IRealCell* c = cell();
  return popover_ == Popover::ENDINGS || hasAnnot(c, "N0") || hasAnnot(c, "N1") ||
         hasAnnot(c, "N2") || hasAnnot(c, "N3");
}

// Lit by any annotation starting with an asterisk, not just by the six letters the picker offers.
bool ChordKeyboard::sectionsActive() const {
  const IRealCell* c = cell();
  const bool section = c && std::any_of(c->annots().begin(), c->annots().end(),
                                        [](const std::string& a) { return a.starts_with('*'); });
  return popover_ == Popover::SECTIONS || section;
}

bool ChordKeyboard::marksActive() const {
  const IRealCell* c = cell();
  return popover_ == Popover::MARKS || hasAnnot(c, "Q") || hasAnnot(c, "S") || hasAnnot(c, "f") ||
         hasAnnot(c, "U");
}

QVariantList ChordKeyboard::pickerRows() const {
  QVariantList rows;
  const IRealCell* c = cell();
  // The cases below dereference c unchecked, so this return must come first and panelShown must be
  // false when no cell is focused.
  if (!panelShown()) return rows;
  // push_back stores the keys as one nested list; append would splice them into rows and lose the
  // row division.
  auto row = [&rows](QVariantList keys) { rows.push_back(keys); };
  switch (popover_) {
    case Popover::QUALITY: {
      // Stays unset without a parsed chord, and then no quality key is lit.
      std::optional<std::string> current;
      if (c->chord())
        if (auto parts = parseChordToken(*c->chord())) current = parts->quality;
      for (const auto& qualities : QUALITY_ROWS()) {
        QVariantList keys;
        for (const std::string& quality : qualities)
          keys.push_back(key(pickValue('q', quality), q(qualityCaption(quality)), current == quality));
        row(keys);
      }
      break;
    }
    case Popover::TIME_SIG: {
      const auto current = timeSignatureOf(*c);
      const auto& all = TIME_SIGNATURES();
      // Seven signatures to a row. The key carries the index into TIME_SIGNATURES, not the
      // caption, and pick looks it up in the same table.
      for (std::size_t start = 0; start < all.size(); start += 7) {
        QVariantList keys;
        for (std::size_t i = start; i < std::min(start + 7, all.size()); ++i) {
          const QString text = QString::number(all[i].beats) + u'/' + QString::number(all[i].unit);
          keys.push_back(key(pickValue('t', std::to_string(i)), text, current == all[i]));
        }
        row(keys);
      }
      row({key(pickValue('t', "-"), QStringLiteral("---"), !current)});
      break;
    }
    case Popover::PERCENT:
      // The digits are cast to CellMarker in pick, so they must follow that enum's values; "W" is
      // handled there as text instead.
      row({key(pickValue('p', "0"), QStringLiteral("%"), false),
           key(pickValue('p', "1"), QStringLiteral("%%"), false),
           key(pickValue('p', "2"), QStringLiteral("N.C."), false),
           key(pickValue('p', "W"), QStringLiteral("W/"), false)});
      break;
    case Popover::ENDINGS: {
      QVariantList keys;
      for (const char* n : {"1", "2", "3", "0"}) {
        const QString caption = std::string_view(n) == "0" ? QStringLiteral("\u2423.") : q(n) + u'.';
        keys.push_back(key(pickValue('e', n), caption, hasAnnot(c, std::string("N") + n)));
      }
      row(keys);
      break;
    }
    case Popover::SECTIONS: {
      QVariantList keys;
      for (const char* letter : {"A", "B", "C", "D", "i", "v"}) {
        const std::string_view l(letter);
        // Only the caption differs for i and v; the key's value and the annotation compared keep
        // the plain letter.
        const QString caption = l == "i" ? QStringLiteral("in") : l == "v" ? QStringLiteral("V") : q(l);
        keys.push_back(key(pickValue('s', l), caption, hasAnnot(c, std::string("*") + letter)));
      }
      row(keys);
      break;
    }
    case Popover::MARKS:
      row({key(pickValue('m', "Q"), QStringLiteral("\U0001D10C"), hasAnnot(c, "Q")),
           key(pickValue('m', "S"), QStringLiteral("\U0001D10B"), hasAnnot(c, "S")),
           key(pickValue('m', "f"), QStringLiteral("\U0001D110"), hasAnnot(c, "f")),
           key(pickValue('m', "U"), QStringLiteral("END"), hasAnnot(c, "U"))});
      break;
    case Popover::TEXT_COMMANDS:
      for (const std::string& text : COMMAND_TEXTS()) row({key(pickValue('c', text), q(text), false)});
      break;
    case Popover::NONE: break;
  }
  return rows;
}

void ChordKeyboard::setPopover(Popover p) {
  if (popover_ == p) return;
  popover_ = p;
  emit changed();
}

// Closes the picker even without a session. Callers build the action beforehand, so it rests on
// the cell as it was before the dispatch.
void ChordKeyboard::act(const EditAction& action) {
  setPopover(Popover::NONE);
  if (session_) session_->dispatch(action);
}

void ChordKeyboard::toggle(Popover p) { setPopover(popover_ == p ? Popover::NONE : p); }

void ChordKeyboard::altKey() {
  alternate_ = !alternate_;
  // Set directly, not through setPopover, so that the mode and the picker change under a single
  // changed signal.
  popover_ = Popover::NONE;
  emit changed();
}

void ChordKeyboard::textKey() {
  textMode_ = !textMode_;
  popover_ = Popover::NONE;
  emit changed();
}

void ChordKeyboard::closeText() {
  textMode_ = false;
  popover_ = Popover::NONE;
  emit changed();
}

// Bypasses act, so typing leaves an open picker as it is.
void ChordKeyboard::setChordText(const QString& text) {
  if (!session_) return;
  if (alternate_) session_->setAlternate(text);
  else session_->setToken(text);
}

void ChordKeyboard::root(const QString& letter) {
  // The size test must come first, as at(0) needs a character. Lower case letters are ignored.
  if (letter.size() != 1 || letter.at(0) < u'A' || letter.at(0) > u'G') return;
  act(action::Root(letter.at(0).unicode()));
}
void ChordKeyboard::accidental(bool sharp) {
  act(action::ToggleAccidental{sharp ? Accidental::SHARP : Accidental::FLAT});
}
void ChordKeyboard::appendQuality(const QString& suffix) {
  act(action::Quality{appendedQuality(cell(), suffix.toStdString())});
}
void ChordKeyboard::undo() { act(action::Undo{}); }
void ChordKeyboard::bassMode() { act(action::BassMode{}); }
void ChordKeyboard::backspace() { act(action::PhysicalBackspace{}); }
void ChordKeyboard::size() { act(action::Size{small() ? CellSize::LARGE : CellSize::SMALL}); }
void ChordKeyboard::spacer() { act(action::Spacer{spacerNext(cell() ? cell()->spacer() : 0)}); }
void ChordKeyboard::cycleLeftBar() { act(action::CycleLeftBar{}); }
void ChordKeyboard::cycleRightBar() { act(action::CycleRightBar{}); }
void ChordKeyboard::next() { act(action::Nav{1, false}); }

// Returns true when an action was dispatched through act, and false for a rejected value or for
// one written by setToken or setComment.
bool ChordKeyboard::pick(const QVariant& value) {
  const QString v = value.toString();
  // Needs the kind letter, the colon and at least one character of item. The item is everything
  // after the first colon, so it may contain colons itself.
  if (v.size() < 3 || v.at(1) != u':' || !session_) return false;
  const QString item = v.mid(2);
  const std::string text = item.toStdString();
  switch (v.at(0).unicode()) {
    case u'q': act(action::Quality{text}); break;
    case u't':
      // Tested before the conversion, because toInt gives 0 for "-" and would choose the first
      // signature.
      if (item == u"-") act(action::TimeSig{std::nullopt});
      else act(action::TimeSig{TIME_SIGNATURES().at(static_cast<std::size_t>(item.toInt()))});
      break;
    case u'p':
      if (item == u"W") {
        session_->setToken(QStringLiteral("W/"));
        setPopover(Popover::NONE);
        return false;
      } else {
        act(action::Marker{static_cast<CellMarker>(item.toInt())});
      }
      break;
    case u'e': act(action::Volta{item.toInt()}); break;
    // Uses the letter from the value, so "s:i" sends i although the key shows "in".
    case u's': act(action::Section{item.at(0).unicode()}); break;
    case u'm': {
      // Any item other than Q, S or f ends up as END.
      const ChartMark mark = item == u"Q" ? ChartMark::CODA : item == u"S" ? ChartMark::SEGNO
                             : item == u"f" ? ChartMark::FERMATA : ChartMark::END;
      act(action::Mark{mark});
      break;
    }
    case u'c':
      setPopover(Popover::NONE);
      session_->setComment(item);
      return false;
    default: return false;
  }
  return true;
}

}  // namespace pindrake::ui::edit
