// The editing session as the editor's QML sees it: the state's values as properties,
// one invokable per control, and the key router that turns hardware keys on the chart
// and in the panel's fields into actions.
//
//   EditorSession { id: session; musicText: "[C^7 |D-7 G7 ]" }
//   CellChart { musicString: session.musicString; focusCell: session.focusCell }
#pragma once

#include <QtCore/QStringList>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>

#include <memory>

#include "chart-ui/edit/chart_edit_session.h"

namespace pindrake::ui::edit {

class EditorSession : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // Opens the session on a chart of these cells (an untitled chart in C).
  Q_PROPERTY(QString musicText READ musicText WRITE setMusicText NOTIFY stateChanged)
  Q_PROPERTY(QString musicString READ musicString NOTIFY stateChanged)
  Q_PROPERTY(int focusCell READ focusCell NOTIFY stateChanged)
  Q_PROPERTY(int selectionFirst READ selectionFirst NOTIFY stateChanged)
  Q_PROPERTY(int selectionLast READ selectionLast NOTIFY stateChanged)
  Q_PROPERTY(QString shownTitle READ shownTitle NOTIFY stateChanged)
  Q_PROPERTY(bool dirty READ dirty NOTIFY stateChanged)
  Q_PROPERTY(bool canUndo READ canUndo NOTIFY stateChanged)
  Q_PROPERTY(bool canRedo READ canRedo NOTIFY stateChanged)
  Q_PROPERTY(bool hasFocusCell READ hasFocusCell NOTIFY stateChanged)
  Q_PROPERTY(bool small READ small NOTIFY stateChanged)
  Q_PROPERTY(QString tokenDraft READ tokenDraft NOTIFY stateChanged)
  Q_PROPERTY(bool tokenInvalid READ tokenInvalid NOTIFY stateChanged)
  Q_PROPERTY(QString altDraft READ altDraft NOTIFY stateChanged)
  Q_PROPERTY(bool altInvalid READ altInvalid NOTIFY stateChanged)
  Q_PROPERTY(QString commentDraft READ commentDraft NOTIFY stateChanged)
  Q_PROPERTY(bool bassPending READ bassPending NOTIFY stateChanged)
  Q_PROPERTY(bool altPending READ altPending NOTIFY stateChanged)
  Q_PROPERTY(QStringList commandSuggestions READ commandSuggestions NOTIFY stateChanged)
  Q_PROPERTY(QString timeSignatureText READ timeSignatureText NOTIFY stateChanged)
  // Rows of symbol labels, and whether each key is lit for the focused cell.
  Q_PROPERTY(QVariantList symbolLabels READ symbolLabels CONSTANT)
  Q_PROPERTY(QVariantList symbolLit READ symbolLit NOTIFY stateChanged)
  Q_PROPERTY(QStringList timeSignatures READ timeSignatures CONSTANT)
  Q_PROPERTY(QStringList commandTexts READ commandTexts CONSTANT)
  // The header.
  Q_PROPERTY(QString title READ title NOTIFY stateChanged)
  Q_PROPERTY(QString composer READ composer NOTIFY stateChanged)
  Q_PROPERTY(QString style READ style NOTIFY stateChanged)
  Q_PROPERTY(QStringList styleSuggestions READ styleSuggestions NOTIFY stateChanged)
  Q_PROPERTY(QString key READ key NOTIFY stateChanged)
  Q_PROPERTY(bool minor READ minor NOTIFY stateChanged)
  Q_PROPERTY(QString tempoText READ tempoText NOTIFY stateChanged)

 public:
  explicit EditorSession(QObject* parent = nullptr);
  ~EditorSession() override;

  void open(const core::IRealChart& chart, ChartEditSession::Clock clock = epochMillis);
  ChartEditSession& session() { return *session_; }
  const core::edit::EditorState& state() const { return *session_->state(); }
  // Dispatches and tells the views when the state changed.
  void dispatch(const core::edit::EditAction& action);
  // After a save was written: `dirty` compares against the chart as it read back.
  void markSaved(const core::IRealChart& readBack);

  QString musicText() const { return musicText_; }
  void setMusicText(const QString& text);
  QString musicString() const;
  int focusCell() const;
  int selectionFirst() const;
  int selectionLast() const;
  QString shownTitle() const;
  bool dirty() const { return session_->dirty(); }
  bool canUndo() const { return !state().history.empty(); }
  bool canRedo() const { return !state().redo.empty(); }
  bool hasFocusCell() const { return state().focusedCell() != nullptr; }
  bool small() const;
  QString tokenDraft() const;
  bool tokenInvalid() const { return state().tokenInvalid; }
  QString altDraft() const;
  bool altInvalid() const { return state().altInvalid; }
  QString commentDraft() const;
  bool bassPending() const { return state().bassPending; }
  bool altPending() const { return state().altPending; }
  QStringList commandSuggestions() const;
  QString timeSignatureText() const;
  QVariantList symbolLabels() const;
  QVariantList symbolLit() const;
  QStringList timeSignatures() const;
  QStringList commandTexts() const;
  QString title() const;
  QString composer() const;
  QString style() const;
  QStringList styleSuggestions() const;
  QString key() const;
  bool minor() const { return state().meta.minor; }
  QString tempoText() const;

  // The chord field's offers for a chord text.
  Q_INVOKABLE QStringList chordSuggestions(const QString& text) const;

  // Pointer input on the chart: Shift held (as the keyboard reports now) extends.
  Q_INVOKABLE void tap(int cell);
  Q_INVOKABLE void dragSelect(int anchor, int cell);
  Q_INVOKABLE void undo();
  Q_INVOKABLE void redo();
  Q_INVOKABLE void deleteCell();
  Q_INVOKABLE void insertCell();
  // "N" (false) and "S" (true): only when the cell is not already that size.
  Q_INVOKABLE void setSmall(bool small);
  Q_INVOKABLE void symbol(int row, int index);
  // -1 removes the time signature; else an index into timeSignatures.
  Q_INVOKABLE void timeSignature(int index);
  Q_INVOKABLE void commentOffset(int delta);
  Q_INVOKABLE void setToken(const QString& text);
  Q_INVOKABLE void setAlternate(const QString& text);
  Q_INVOKABLE void setComment(const QString& text);
  Q_INVOKABLE void setTitle(const QString& text);
  Q_INVOKABLE void setComposer(const QString& text);
  Q_INVOKABLE void setStyle(const QString& text);
  Q_INVOKABLE void setKey(const QString& text);
  Q_INVOKABLE void setMinor(bool minor);
  Q_INVOKABLE void setTempoText(const QString& text);
  // On-screen keyboard keys.
  Q_INVOKABLE void root(const QString& letter);
  Q_INVOKABLE void accidental(bool sharp);
  Q_INVOKABLE void quality(const QString& quality);
  Q_INVOKABLE void bassMode();
  Q_INVOKABLE void altMode();
  Q_INVOKABLE void marker(int index);
  Q_INVOKABLE void space();
  Q_INVOKABLE void backspace();
  Q_INVOKABLE void physicalBackspace();
  Q_INVOKABLE void nav(int delta);
  Q_INVOKABLE void appendRow();

 signals:
  void stateChanged();
  void saveRequested();

 private:
  std::unique_ptr<ChartEditSession> session_;
  QString musicText_;
  int dispatches_ = 0;
  // Tests read dispatches_ through it (testing/chart-ui/editor_session_access.h).
  friend struct EditorSessionTestAccess;
};

// Routes the window's key presses while the keyboard focus is on the chart or in one
// of the panel's fields, before the focused item sees them.
class EditorKeyRouter : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(pindrake::ui::edit::EditorSession* session MEMBER session_ NOTIFY routesChanged)
  Q_PROPERTY(QQuickItem* chart MEMBER chart_ NOTIFY routesChanged)
  Q_PROPERTY(QQuickItem* chordField MEMBER chordField_ NOTIFY routesChanged)
  Q_PROPERTY(QQuickItem* textField MEMBER textField_ NOTIFY routesChanged)
  // The chord field edits the alternate chord.
  Q_PROPERTY(bool alternate MEMBER alternate_ NOTIFY routesChanged)

 public:
  explicit EditorKeyRouter(QQuickItem* parent = nullptr);
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  void routesChanged();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  bool route(QKeyEvent& event);

  EditorSession* session_ = nullptr;
  QQuickItem* chart_ = nullptr;
  QQuickItem* chordField_ = nullptr;
  QQuickItem* textField_ = nullptr;
  bool alternate_ = false;
  QQuickWindow* watched_ = nullptr;
};

}  // namespace pindrake::ui::edit
