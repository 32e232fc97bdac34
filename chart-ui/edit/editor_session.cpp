/*
 * Presents the editing session to QML as plain Qt values, and turns control calls and key presses
 * into actions on a single ChartEditSession. Reads go through state(). Edits go through
 * dispatch(), which emits stateChanged when the session reports a change, so that bindings read
 * their values again. open() swaps in a whole new session, and the one before it is destroyed. The
 * router filters the window's key presses and picks a path by where the active focus sits: the
 * chart, the chord field or the text field.
 */
#include "chart-ui/edit/editor_session.h"

#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtQuick/QQuickWindow>

#include "chart-ui/edit/editor_keys.h"
#include "chart-ui/edit/editor_tables.h"
#include "chart-ui/resources/bundled_fonts.h"
#include "core/chart/ireal.h"
#include "core/chart/ireal_export.h"
#include "core/chart/text.h"

namespace pindrake::ui::edit {

using namespace core::edit;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& text) { return text.toStdString(); }

QStringList list(const std::vector<std::string>& items) {
  QStringList out;
  out.reserve(static_cast<qsizetype>(items.size()));
  for (const std::string& item : items) out.push_back(q(item));
  return out;
}

// Beats 6 and unit 8 give "6/8".
QString timeSigText(const core::TimeSignature& ts) {
  return QString::number(ts.beats) + u'/' + QString::number(ts.unit);
}

// The symbol keys' captions (musical symbols) are missing from the text face: let the
// bundled music face stand in for them.
void installMusicFallback() {
  // The initialiser of a local static runs once per process, so the first EditorSession registers
  // the fonts and later ones skip the work.
  static const bool done = [] {
    const auto& fonts = resources::registerBundledFonts();
    QFont::insertSubstitution(fonts.text, fonts.music);
    return true;
  }();
  (void)done;
}

// Takes the header fields from a default EditorState, so a chart opened from bare music text
// starts with the same title, key and other values as an empty editor state.
core::IRealChart chartOf(const QString& music) {
  core::IRealChart chart;
  chart.meta = EditorState{}.meta;
  chart.cells = normalize(core::IReal::parseCells(s(music)));
  return chart;
}

}  // namespace

EditorSession::EditorSession(QObject* parent) : QObject(parent) {
  installMusicFallback();
  // An empty chart is opened at once so that session_ is never null: state(), session() and
  // dispatch() dereference it without a check.
  session_ = std::make_unique<ChartEditSession>(chartOf(QString()));
}

EditorSession::~EditorSession() = default;

// The old session goes away with its undo history, drafts and focus, so a reference taken earlier
// from session() or state() must not be used after this call. The signal is unconditional because
// every property may differ.
void EditorSession::open(const core::IRealChart& chart, ChartEditSession::Clock clock) {
  session_ = std::make_unique<ChartEditSession>(chart, std::move(clock));
  emit stateChanged();
}

void EditorSession::dispatch(const EditAction& action) {
  if (session_->dispatch(action)) {
    // Counts just the actions that changed the state; one that the session turns down neither
    // counts nor wakes the bindings.
    ++dispatches_;
    emit stateChanged();
  }
}

void EditorSession::markSaved(const core::IRealChart& readBack) {
  session_->markSaved(readBack);
  // Saving changes `dirty` without passing through dispatch(), so the views have to be told here.
  emit stateChanged();
}

void EditorSession::setMusicText(const QString& text) {
  // Stored before open(), whose stateChanged is also the notify signal of musicText; a binding
  // that reads the property during that signal must find the new text. Setting an equal text is
  // not filtered out and starts a fresh session.
  musicText_ = text;
  open(chartOf(text));
}

// Exports the cells as they are now, so it follows edits, while musicText keeps the text that was
// last set.
QString EditorSession::musicString() const {
  return q(core::IRealExport::musicString(*state().cells));
}

int EditorSession::focusCell() const { return state().focus.value_or(-1); }

// Focus and anchor may stand in either order: focus 3 with anchor 7 gives first 3 and last 7, and
// so does the reverse. If either is missing, both ends report -1.
int EditorSession::selectionFirst() const {
  const auto& st = state();
  return st.focus && st.anchor ? std::min(*st.focus, *st.anchor) : -1;
}

int EditorSession::selectionLast() const {
  const auto& st = state();
  return st.focus && st.anchor ? std::max(*st.focus, *st.anchor) : -1;
}

// A title of nothing but whitespace counts as missing. The placeholder appears only here; title()
// returns the stored text, so "Untitled" does not leak into an edit of the title.
QString EditorSession::shownTitle() const {
  const std::string& t = state().meta.title;
  return core::text::trim(t).empty() ? QStringLiteral("Untitled") : q(t);
}

// False means either a large cell or no focused cell, so a caller that must tell them apart also
// asks hasFocusCell().
bool EditorSession::small() const {
  const core::IRealCell* cell = state().focusedCell();
  return cell && cell->small();
}

QString EditorSession::tokenDraft() const { return q(state().tokenDraft); }
QString EditorSession::altDraft() const { return q(state().altDraft); }
QString EditorSession::commentDraft() const { return q(state().commentDraft); }

QStringList EditorSession::commandSuggestions() const {
  // The qualifier is needed, because inside the class the bare name finds this member, which takes
  // no argument. The chord and style suggestions below do the same.
  return list(edit::commandSuggestions(state().commentDraft));
}

QString EditorSession::timeSignatureText() const {
  const core::IRealCell* cell = state().focusedCell();
  const auto ts = cell ? timeSignatureOf(*cell) : std::nullopt;
  return ts ? timeSigText(*ts) : QString();
}

// Positions in these nested lists are the row and index that symbol() expects, and symbolLit()
// returns the same shape.
QVariantList EditorSession::symbolLabels() const {
  QVariantList rows;
  for (const auto& row : SYMBOL_ROWS()) {
    QStringList labels;
    for (const Symbol& sym : row) labels.push_back(q(sym.label));
    // push_back stores the whole row as one QVariant. For the QVariantList rows of symbolLit(),
    // append would splice the elements in and lose the nesting.
    rows.push_back(labels);
  }
  return rows;
}

QVariantList EditorSession::symbolLit() const {
  const core::IRealCell* cell = state().focusedCell();
  QVariantList rows;
  for (const auto& row : SYMBOL_ROWS()) {
    QVariantList lit;
    // With no focused cell each key still gets an entry, set to false, so the shape matches the
    // labels.
    for (const Symbol& sym : row) lit.push_back(cell != nullptr && sym.isOn(*cell));
    rows.push_back(lit);
  }
  return rows;
}

QStringList EditorSession::timeSignatures() const {
  QStringList out;
  for (const auto& ts : TIME_SIGNATURES()) out.push_back(timeSigText(ts));
  return out;
}

QStringList EditorSession::commandTexts() const { return list(COMMAND_TEXTS()); }
QString EditorSession::title() const { return q(state().meta.title); }
// QML gets an empty string where the optional field is unset; style and tempoText follow the same
// rule.
QString EditorSession::composer() const { return q(state().meta.composer.value_or("")); }
QString EditorSession::style() const { return q(state().meta.style.value_or("")); }
QStringList EditorSession::styleSuggestions() const {
  return list(edit::styleSuggestions(state().meta.style.value_or("")));
}
QString EditorSession::key() const { return q(state().meta.key); }
QString EditorSession::tempoText() const {
  const auto& t = state().meta.tempo;
  return t ? QString::number(*t) : QString();
}

QStringList EditorSession::chordSuggestions(const QString& text) const {
  return list(edit::chordSuggestions(s(text)));
}

void EditorSession::tap(int cell) {
  // Asks the platform for the modifiers held at this moment, since the call from QML carries no
  // event to read them from.
  if (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier)
    dispatch(action::ExtendSelection{cell});
  else
    dispatch(action::SelectCell{cell});
}

void EditorSession::dragSelect(int anchor, int cell) {
  // A drag that ends on its starting cell is an ordinary selection, not a range of one.
  if (anchor == cell) dispatch(action::SelectCell{anchor});
  else dispatch(action::SelectRange{anchor, cell});
}

void EditorSession::undo() { dispatch(action::Undo{}); }
void EditorSession::redo() { dispatch(action::Redo{}); }
void EditorSession::deleteCell() { dispatch(action::DeleteCell{}); }
void EditorSession::insertCell() { dispatch(action::InsertCell{}); }

void EditorSession::setSmall(bool wanted) {
  // The focus test comes first because small() is also false without a focused cell, and
  // setSmall(true) would then get through.
  if (!hasFocusCell() || small() == wanted) return;
  dispatch(action::Size{wanted ? CellSize::SMALL : CellSize::LARGE});
}

void EditorSession::symbol(int row, int index) {
  const auto& rows = SYMBOL_ROWS();
  // Both indexes are checked while still signed; a negative one cast to size_t would become a huge
  // index. Positions outside the table are ignored.
  if (row < 0 || row >= static_cast<int>(rows.size())) return;
  const auto& keys = rows[static_cast<std::size_t>(row)];
  if (index < 0 || index >= static_cast<int>(keys.size())) return;
  dispatch(keys[static_cast<std::size_t>(index)].action);
}

void EditorSession::timeSignature(int index) {
  const auto& all = TIME_SIGNATURES();
  // Any negative index removes the signature, while one past the end of the table does nothing.
  if (index < 0) dispatch(action::TimeSig{std::nullopt});
  else if (index < static_cast<int>(all.size()))
    dispatch(action::TimeSig{all[static_cast<std::size_t>(index)]});
}

void EditorSession::commentOffset(int delta) { dispatch(action::CommentOffset{delta}); }
void EditorSession::setToken(const QString& text) { dispatch(action::SetToken{s(text)}); }
void EditorSession::setAlternate(const QString& text) { dispatch(action::SetAlternate{s(text)}); }
void EditorSession::setComment(const QString& text) { dispatch(action::SetComment{s(text)}); }
void EditorSession::setTitle(const QString& text) { dispatch(action::Meta{meta::Title{s(text)}}); }
void EditorSession::setComposer(const QString& text) {
  dispatch(action::Meta{meta::Composer{s(text)}});
}
void EditorSession::setStyle(const QString& text) { dispatch(action::Meta{meta::Style{s(text)}}); }
void EditorSession::setKey(const QString& text) { dispatch(action::Meta{meta::Key{s(text)}}); }
void EditorSession::setMinor(bool minor) { dispatch(action::Meta{meta::Minor{minor}}); }
void EditorSession::setTempoText(const QString& text) {
  // Text that is no whole number, such as "12x", still dispatches, with an empty tempo in the
  // action.
  dispatch(action::Meta{meta::Tempo{tempoFromText(s(text))}});
}

void EditorSession::root(const QString& letter) {
  // Accepts exactly one capital from A to G; a lower-case "c" is dropped here, although rootOf()
  // would accept it in typed text.
  if (letter.size() != 1) return;
  const char16_t c = letter.at(0).unicode();
  if (c < u'A' || c > u'G') return;
  dispatch(action::Root(c));
}
void EditorSession::accidental(bool sharp) {
  dispatch(action::ToggleAccidental{sharp ? Accidental::SHARP : Accidental::FLAT});
}
void EditorSession::quality(const QString& value) { dispatch(action::Quality{s(value)}); }
void EditorSession::bassMode() { dispatch(action::BassMode{}); }
void EditorSession::altMode() { dispatch(action::AltMode{}); }
void EditorSession::marker(int index) {
  // The index is the CellMarker value itself, and SLASH is taken as the highest one. A marker
  // added after it would be refused until this bound moves.
  if (index < 0 || index > static_cast<int>(CellMarker::SLASH)) return;
  dispatch(action::Marker{static_cast<CellMarker>(index)});
}
void EditorSession::space() { dispatch(action::Space{}); }
void EditorSession::backspace() { dispatch(action::Backspace{}); }
void EditorSession::physicalBackspace() { dispatch(action::PhysicalBackspace{}); }
void EditorSession::nav(int delta) { dispatch(action::Nav{delta, false}); }
void EditorSession::appendRow() { dispatch(action::AppendRow{}); }

// ---- key router

EditorKeyRouter::EditorKeyRouter(QQuickItem* parent) : QQuickItem(parent) {}

void EditorKeyRouter::itemChange(ItemChange change, const ItemChangeData& value) {
  // Qt reports this change when the item enters or leaves a window, with a null window on leaving.
  // The old filter is removed first, so presses from one window at most are routed.
  if (change == ItemSceneChange) {
    if (watched_) watched_->removeEventFilter(this);
    watched_ = value.window;
    if (watched_) watched_->installEventFilter(this);
  }
  QQuickItem::itemChange(change, value);
}

namespace {

// Climbs the visual parents and counts the item itself, because the active focus often sits on a
// child inside the chart or field. An owner that is not set matches nothing.
bool within(const QQuickItem* item, const QQuickItem* owner) {
  if (owner == nullptr) return false;
  for (; item != nullptr; item = item->parentItem())
    if (item == owner) return true;
  return false;
}

}  // namespace

bool EditorKeyRouter::eventFilter(QObject* watched, QEvent* event) {
  // Returning true stops the press before the focused item gets it. Other events, key releases
  // among them, pass through, and the type test is what makes the cast valid.
  if (watched == watched_ && event->type() == QEvent::KeyPress && session_ != nullptr)
    return route(*static_cast<QKeyEvent*>(event));
  return false;
}

bool EditorKeyRouter::route(QKeyEvent& event) {
  const QQuickItem* focused = watched_ ? watched_->activeFocusItem() : nullptr;
  if (focused == nullptr) return false;
  if (within(focused, chart_)) {
    // The time comes from the session, so a clock passed to open() also governs key handling.
    const ChartKey key = chartKey(event, session_->session().now());
    // Saving is only requested here; whoever writes the chart reports back through markSaved().
    if (key.save) emit session_->saveRequested();
    if (key.action) session_->dispatch(*key.action);
    return key.handled();
  }
  const bool inChord = within(focused, chordField_);
  if (!inChord && !within(focused, textField_)) return false;
  // In an empty chord field Backspace has no character to delete, so it becomes an editing action.
  // With text in the draft it goes on to the checks below. `alternate_` decides which of the two
  // drafts counts.
  if (inChord && physicalKey(event) == PhysicalKey::Backspace) {
    const std::string& text = alternate_ ? session_->state().altDraft : session_->state().tokenDraft;
    if (text.empty()) {
      session_->dispatch(action::PhysicalBackspace{});
      return true;
    }
  }
  // Both fields share the navigation keys; what navKey() does not claim returns false and reaches
  // the field as normal typing.
  if (auto nav = navKey(event)) {
    session_->dispatch(*nav);
    return true;
  }
  return false;
}

}  // namespace pindrake::ui::edit
