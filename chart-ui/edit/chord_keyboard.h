// The compact editor's on-screen chord keyboard as its QML sees it: which picker is
// open, the alternate-chord and text switches, what every key shows for the focused
// cell, and what every key and pick sends to the session.
//
//   ChordKeyboard { id: keys; session: editorSession }
//   PhoneKey { label: keys.spacerCaption; onClick: view.act(() => keys.spacer()) }
//
// Keys that edit close the open picker before their action is sent.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>
#include <QtQml/QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart-ui/edit/editor_session.h"

namespace pindrake::ui::edit {

// The chord qualities in the rows of the quality picker: 5, 5, 5, 4, 4, then fives.
const std::vector<std::vector<std::string>>& QUALITY_ROWS();
// A quality as its key shows it: "^" as "Δ", then "h" as "ø".
std::string qualityCaption(std::string_view quality);
// The spacer key: its caption and the count a tap sends for a cell of `n` spacers.
std::string spacerCaption(int32_t n);
int32_t spacerNext(int32_t n);
// The barline keys' captions for a cell's `bars` ("|" for none).
std::string leftBarCaption(std::string_view bars);
std::string rightBarCaption(std::string_view bars);
// The quality a quality key sends: the focused chord's quality followed by `suffix`.
std::string appendedQuality(const core::IRealCell* cell, std::string_view suffix);

class ChordKeyboard : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(pindrake::ui::edit::EditorSession* session READ session WRITE setSession NOTIFY changed)
  // Read once, when the keyboard is created.
  Q_PROPERTY(bool openQualities MEMBER openQualities_ NOTIFY changed)
  Q_PROPERTY(Popover popover READ popover NOTIFY changed)
  Q_PROPERTY(bool alternate READ alternate NOTIFY changed)
  Q_PROPERTY(bool textMode READ textMode NOTIFY changed)
  Q_PROPERTY(bool focused READ focused NOTIFY changed)
  Q_PROPERTY(bool panelShown READ panelShown NOTIFY changed)
  Q_PROPERTY(QString draft READ draft NOTIFY changed)
  Q_PROPERTY(bool qualityKeyEnabled READ qualityKeyEnabled NOTIFY changed)
  Q_PROPERTY(bool small READ small NOTIFY changed)
  Q_PROPERTY(QString spacerCaption READ spacerCaptionText NOTIFY changed)
  Q_PROPERTY(bool spacerActive READ spacerActive NOTIFY changed)
  Q_PROPERTY(QString leftBarCaption READ leftBarCaptionText NOTIFY changed)
  Q_PROPERTY(bool leftBarActive READ leftBarActive NOTIFY changed)
  Q_PROPERTY(QString rightBarCaption READ rightBarCaptionText NOTIFY changed)
  Q_PROPERTY(bool rightBarActive READ rightBarActive NOTIFY changed)
  Q_PROPERTY(bool endingsActive READ endingsActive NOTIFY changed)
  Q_PROPERTY(bool sectionsActive READ sectionsActive NOTIFY changed)
  Q_PROPERTY(bool marksActive READ marksActive NOTIFY changed)
  // Rows of {value, caption, active} for the open picker's keys.
  Q_PROPERTY(QVariantList pickerRows READ pickerRows NOTIFY changed)

 public:
  enum class Popover { NONE, QUALITY, TIME_SIG, PERCENT, ENDINGS, SECTIONS, MARKS, TEXT_COMMANDS };
  Q_ENUM(Popover)

  explicit ChordKeyboard(QObject* parent = nullptr);
  void classBegin() override {}
  void componentComplete() override;

  EditorSession* session() const { return session_; }
  void setSession(EditorSession* session);
  Popover popover() const { return popover_; }
  bool alternate() const { return alternate_; }
  bool textMode() const { return textMode_; }
  bool focused() const;
  bool panelShown() const { return popover_ != Popover::NONE && focused(); }
  QString draft() const;
  bool qualityKeyEnabled() const;
  bool small() const;
  QString spacerCaptionText() const;
  bool spacerActive() const;
  QString leftBarCaptionText() const;
  bool leftBarActive() const;
  QString rightBarCaptionText() const;
  bool rightBarActive() const;
  bool endingsActive() const;
  bool sectionsActive() const;
  bool marksActive() const;
  QVariantList pickerRows() const;

  // The strip and the text bar.
  Q_INVOKABLE void toggle(pindrake::ui::edit::ChordKeyboard::Popover p);
  Q_INVOKABLE void altKey();
  Q_INVOKABLE void textKey();
  Q_INVOKABLE void closeText();
  Q_INVOKABLE void setChordText(const QString& text);
  // The key rows (each closes the open picker first).
  Q_INVOKABLE void root(const QString& letter);
  Q_INVOKABLE void accidental(bool sharp);
  Q_INVOKABLE void appendQuality(const QString& suffix);
  Q_INVOKABLE void undo();
  Q_INVOKABLE void bassMode();
  Q_INVOKABLE void backspace();
  Q_INVOKABLE void size();
  Q_INVOKABLE void spacer();
  Q_INVOKABLE void cycleLeftBar();
  Q_INVOKABLE void cycleRightBar();
  Q_INVOKABLE void next();
  // A pick in the open picker: the value of its key in pickerRows. True when the pick
  // was an edit of the chart (the keyboard focus then goes back to the chart); false
  // for the texts that go to a field ("W/", a command text) and for unknown values.
  Q_INVOKABLE bool pick(const QVariant& value);

 signals:
  void changed();

 private:
  const core::IRealCell* cell() const;
  void setPopover(Popover p);
  void act(const core::edit::EditAction& action);

  QPointer<EditorSession> session_;
  bool openQualities_ = false;
  Popover popover_ = Popover::NONE;
  bool alternate_ = false;
  bool textMode_ = false;
};

}  // namespace pindrake::ui::edit
