/*
 * Builds the main window's toolbar and keeps what it shows in step with a chart player. The
 * constructor makes the items and wires their clicks to the player, its controls or the sidebar
 * callback; install then lays them out in a window and starts listening to the player. Clicks do
 * not rewrite the items themselves: the player's change signals queue one pass that reads its
 * state and updates the Play item, the tempo label, the style button and the mark in the style
 * menu. The player is held by reference, so it must outlive the toolbar.
 */
#include "app/native/native_toolbar.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QIconEngine>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidgetAction>

#include "app/native/tempo_stepper.h"
#include "chart-ui/kit/kit_glyph.h"
#include "chart-ui/player/chart_player.h"
#include "chart-ui/player/player_controls.h"
#include "core/chart/style_tempos.h"
#include "core/chart/text.h"
#include "core/play/style_menu.h"

namespace pindrake::app::native {
namespace {

// Each identifier is both the key that item() looks up and the object name of its action.
const QString SIDEBAR = QStringLiteral("pindrake.sidebar");
const QString PLAY = QStringLiteral("pindrake.play");
const QString STOP = QStringLiteral("pindrake.stop");
const QString TEMPO = QStringLiteral("pindrake.tempo");
const QString STYLE = QStringLiteral("pindrake.style");

// The kit's list glyph at whatever size the toolbar asks for, in the button text colour.
class GlyphIconEngine : public QIconEngine {
 public:
  explicit GlyphIconEngine(ui::kit::KitGlyph::Value glyph) : glyph_(glyph) {}
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    // Only Disabled changes the colour; the other modes and the on/off state draw alike.
    const QPalette::ColorGroup group = mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
    const QColor color = QGuiApplication::palette().color(group, QPalette::ButtonText);
    // A margin of an eighth keeps the round caps inside the canvas.
    const QRectF canvas = QRectF(rect).adjusted(rect.width() / 8.0, rect.height() / 8.0,
                                                -rect.width() / 8.0, -rect.height() / 8.0);
    // The glyph is drawn from the origin, so the painter is moved to the canvas corner and put
    // back for the caller.
    painter->save();
    painter->translate(canvas.topLeft());
    ui::kit::drawGlyph(*painter, canvas.size(), glyph_, color);
    painter->restore();
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1.0);
  }
  // Allocates size times scale in pixels, then sets the ratio so that painting stays in unscaled
  // units. For 16x16 at scale 2 the pixmap has 32x32 pixels, paint() gets a 16x16 rect, and the
  // margin of 2 on each side leaves a 12x12 canvas.
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    QPixmap pixmap(size * scale);
    // A new pixmap's content is undefined, so it must be cleared before the glyph is drawn over
    // it.
    pixmap.fill(Qt::transparent);
    pixmap.setDevicePixelRatio(scale);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
  }
  QIconEngine* clone() const override { return new GlyphIconEngine(glyph_); }

 private:
  ui::kit::KitGlyph::Value glyph_;
};

QIcon standardIcon(QStyle::StandardPixmap which) { return QApplication::style()->standardIcon(which); }

// The action belongs to owner; the caller still has to give it an icon and connect it.
QAction* button(const QString& identifier, const QString& label, const QString& tooltip, QObject* owner) {
  auto* action = new QAction(label, owner);
  action->setObjectName(identifier);
  action->setToolTip(tooltip);
  return action;
}

}  // namespace

const QString NativeToolbar::FLEXIBLE_SPACE = QStringLiteral("flexibleSpace");

const QStringList& NativeToolbar::defaultItemIdentifiers() {
  // The order here is the order on the toolbar, left to right in a left-to-right layout.
  static const QStringList ids = {SIDEBAR, STOP, PLAY, TEMPO, FLEXIBLE_SPACE, STYLE};
  return ids;
}

const QStringList& NativeToolbar::allowedItemIdentifiers() { return defaultItemIdentifiers(); }

NativeToolbar::NativeToolbar(ui::player::ChartPlayer& player, std::function<void()> onToggleSidebar,
                             QObject* parent)
    : QObject(parent),
      player_(player),
      controls_(new ui::player::PlayerControls(this)),
      onToggleSidebar_(std::move(onToggleSidebar)) {
  controls_->setPlayer(&player_);
  sidebarItem_ = button(SIDEBAR, QStringLiteral("Sidebar"), QStringLiteral("Show or hide the library"), this);
  sidebarItem_->setIcon(QIcon(new GlyphIconEngine(ui::kit::KitGlyph::LIBRARY)));
  // The callback is called unchecked, so it must not be empty.
  connect(sidebarItem_, &QAction::triggered, this, [this] { onToggleSidebar_(); });

  // The mirror gives Play its image.
  playItem_ = button(PLAY, QStringLiteral("Play"), QStringLiteral("Play / Pause (.)"), this);
  connect(playItem_, &QAction::triggered, this, [this] { player_.togglePause(); });

  // The item is also the context of the queued call below, so if it is destroyed first the call is
  // dropped.
  stopItem_ = button(STOP, QStringLiteral("Stop"), QStringLiteral("Stop"), this);
  // Once the event loop runs, as the mirror gives Play its image: the first lookup in the
  // icon theme reads the theme's index, several milliseconds that the window spends
  // waiting for its start-up chart anyway.
  QMetaObject::invokeMethod(
      stopItem_, [item = stopItem_] { item->setIcon(standardIcon(QStyle::SP_MediaStop)); },
      Qt::QueuedConnection);
  connect(stopItem_, &QAction::triggered, this, [this] { player_.stop(); });

  // Made without a parent: setDefaultWidget below hands it, with the label and stepper inside, to
  // the action.
  auto* tempoView = new QWidget;
  auto* row = new QHBoxLayout(tempoView);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  tempoLabel_ = new QLabel(QStringLiteral("120 BPM"));
  tempoLabel_->setObjectName(QStringLiteral("tempoLabel"));
  tempoLabel_->setTextInteractionFlags(Qt::NoTextInteraction);
  tempoLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Wide enough for any tempo the stepper can give, so the toolbar does not shift.
  tempoLabel_->setMinimumWidth(
      tempoLabel_->fontMetrics().horizontalAdvance(QString::number(core::MAX_TEMPO) + QStringLiteral(" BPM")));
  tempoStepper_ = new TempoStepper;
  tempoStepper_->setObjectName(QStringLiteral("tempoStepper"));
  // A step goes to the controls alone; the label's text is rewritten in mirror() from the player's
  // tempo.
  connect(tempoStepper_, &TempoStepper::stepped, controls_, &ui::player::PlayerControls::stepTempo);
  row->addWidget(tempoLabel_);
  row->addWidget(tempoStepper_);
  tempoItem_ = new QWidgetAction(this);
  tempoItem_->setObjectName(TEMPO);
  tempoItem_->setText(QStringLiteral("Tempo"));
  tempoItem_->setDefaultWidget(tempoView);

  // A push button does not take ownership of its menu, so the menu is held here.
  styleMenu_ = std::make_unique<QMenu>();
  styleMenu_->setObjectName(QStringLiteral("styleMenu"));
  // With no style the action carries no data, which pickStyle() reads as clearing the override.
  menuItem(QStringLiteral("Chart's own style"), std::nullopt, styleMenu_.get());
  styleMenu_->addSeparator();
  for (const auto& [family, entries] : core::play::stylesByFamily()) {
    QMenu* submenu = styleMenu_->addMenu(ui::player::familyLabel(family));
    for (const core::play::IRealStyleEntry& entry : entries) {
      // The name is both the title and the data, and markStyle() compares that data with the
      // player's style, so it must stay unaltered.
      const QString name = QString::fromStdString(entry.name);
      menuItem(name, name, submenu);
    }
  }
  // A button with the menu's indicator, titled with the style.
  styleButton_ = new QPushButton(QStringLiteral("Style"));
  styleButton_->setObjectName(QStringLiteral("styleButton"));
  styleButton_->setFocusPolicy(Qt::NoFocus);
  styleButton_->setMenu(styleMenu_.get());
  styleItem_ = new QWidgetAction(this);
  styleItem_->setObjectName(STYLE);
  styleItem_->setText(QStringLiteral("Style"));
  styleItem_->setDefaultWidget(styleButton_);
}

// Child objects are deleted by the QObject base, after the members are gone. Left to that, the
// style button would outlive its menu.
NativeToolbar::~NativeToolbar() {
  // The style button refers to the menu; it goes with its action, before the menu.
  delete styleItem_;
}

QAction* NativeToolbar::menuItem(const QString& title, const std::optional<QString>& style, QMenu* menu) {
  QAction* action = menu->addAction(title);
  if (style) action->setData(*style);
  connect(action, &QAction::triggered, this, [this, action] { pickStyle(action); });
  return action;
}

// Gives null for an unknown identifier, and for the flexible space, which install() handles before
// it asks.
QAction* NativeToolbar::item(const QString& identifier) const {
  if (identifier == SIDEBAR) return sidebarItem_;
  if (identifier == STOP) return stopItem_;
  if (identifier == PLAY) return playItem_;
  if (identifier == TEMPO) return tempoItem_;
  if (identifier == STYLE) return styleItem_;
  return nullptr;
}

// Only the first call has an effect, so the signals below are not connected twice.
void NativeToolbar::install(QMainWindow& window) {
  if (toolbar_) return;
  window.setUnifiedTitleAndToolBarOnMac(true);
  toolbar_ = new QToolBar(&window);
  toolbar_->setObjectName(QStringLiteral("pindrake.main"));
  toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  // Not customisable: it cannot be moved, floated or hidden from a context menu.
  toolbar_->setMovable(false);
  toolbar_->setFloatable(false);
  toolbar_->setContextMenuPolicy(Qt::PreventContextMenu);
  toolbar_->toggleViewAction()->setVisible(false);
  for (const QString& identifier : defaultItemIdentifiers()) {
    if (identifier == FLEXIBLE_SPACE) {
      auto* space = new QWidget;
      space->setObjectName(FLEXIBLE_SPACE);
      space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
      toolbar_->addWidget(space);
      continue;
    }
    QAction* action = item(identifier);
    toolbar_->addAction(action);
    // The tempo and style items show their own widgets, so the cast fails for them and they keep
    // the object names set in the constructor.
    if (auto* tool = qobject_cast<QToolButton*>(toolbar_->widgetForAction(action))) {
      tool->setObjectName(identifier);
      tool->setAutoRaise(false);  // bordered
    }
  }
  window.addToolBar(Qt::TopToolBarArea, toolbar_);

  connect(&player_, &ui::player::ChartPlayer::isPlayingChanged, this, &NativeToolbar::scheduleMirror);
  connect(&player_, &ui::player::ChartPlayer::tempoChanged, this, &NativeToolbar::scheduleMirror);
  connect(&player_, &ui::player::ChartPlayer::effectiveStyleChanged, this, &NativeToolbar::scheduleMirror);
  // Fills in the Play icon and current values even if the player never sends a change.
  scheduleMirror();
}

void NativeToolbar::pickStyle(QAction* sender) {
  // A click flips the marked entry at once; the mark is the mirror's to set.
  if (sender->isCheckable()) {
    // Flipping back restores the mark when the current style is picked again, a case in which
    // mirror() may find nothing to change. Signals are blocked so that the correction is not
    // announced as a toggle.
    const QSignalBlocker quiet(sender);
    sender->setChecked(!sender->isChecked());
  }
  const QVariant style = sender->data();
  // Entries without data hold an invalid variant, not a string.
  if (style.typeId() == QMetaType::QString) {
    player_.setStyleOverride(style.toString().toStdString());
  } else {
    player_.setStyleOverride(std::nullopt);
  }
}

// Goes through submenus recursively. Without a style every mark is cleared; the entry for the
// chart's own style has no data and so is never marked.
void NativeToolbar::markStyle(QMenu& menu, const std::optional<std::string>& style) {
  for (QAction* action : menu.actions()) {
    if (QMenu* submenu = action->menu()) {
      markStyle(*submenu, style);
      continue;
    }
    if (action->isSeparator()) continue;
    const QVariant entry = action->data();
    const bool on = style && entry.typeId() == QMetaType::QString &&
                    entry.toString() == QString::fromStdString(*style);
    // Only the marked entry is checkable, so the others show no empty box.
    action->setCheckable(on);
    action->setChecked(on);
  }
}

// The player's notifications arrive while its state may still be changing; the items are
// rewritten once, on the next turn of the loop, and only when what they show differs.
void NativeToolbar::scheduleMirror() {
  // If playing, tempo and style all change in one turn, the first signal queues the pass and the
  // other two return here.
  if (mirrorPending_) return;
  mirrorPending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before mirror() runs, so a change signalled during the pass queues another one.
        mirrorPending_ = false;
        mirror();
      },
      Qt::QueuedConnection);
}

void NativeToolbar::mirror() {
  // This is the style in effect, not the override, so a chart's own style is also named and
  // marked.
  const Shown now{player_.isPlaying(), player_.tempo(), player_.effectiveStyle()};
  if (shown_ == now) return;
  shown_ = now;
  playItem_->setIcon(standardIcon(now.playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
  playItem_->setText(now.playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
  tempoLabel_->setText(QString::number(now.tempo) + QStringLiteral(" BPM"));
  // The button shows the name as formatted for display, while markStyle() needs the raw one to
  // match the entries.
  styleButton_->setText(now.style ? QString::fromStdString(core::text::shownField(*now.style))
                                  : QStringLiteral("Style"));
  markStyle(*styleMenu_, now.style);
}

}  // namespace pindrake::app::native
