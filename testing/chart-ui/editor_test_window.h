// A test window holding the editor screen on a session, shown on the offscreen
// platform, with helpers that send key presses as the platform does (with scan codes)
// and click items.
#pragma once

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <QtTest/QTest>

#include <memory>

#include "chart-ui/chart/cell_chart.h"
#include "chart-ui/edit/editor_session.h"
#include "core/chart/ireal.h"
#include "testing/qt/qt_test_paths.h"

namespace pindrake::ui {

// A chart of these cells (normalised as the editor keeps them), in C, with a title.
inline core::IRealChart testChart(std::string_view music, std::string title = "Test") {
  core::IRealChart chart;
  chart.meta = core::edit::EditorState{}.meta;
  chart.meta.title = std::move(title);
  chart.cells = core::edit::normalize(core::IReal::parseCells(music));
  return chart;
}

// X11 key codes of a US keyboard.
namespace scan {
inline constexpr quint32 RIGHT = 114, LEFT = 113, DOWN = 116, UP = 111, HOME = 110, END = 115,
                         RETURN = 36, KP_ENTER = 104, SPACE = 65, DELETE = 119, BACKSPACE = 22,
                         S = 39, Z = 52, C = 54, V = 55, X = 53, Q = 24, BACKSLASH = 51,
                         SLASH = 61;
// The key that types a character on a US keyboard, and its Qt key.
inline std::pair<quint32, int> ofChar(QChar c) {
  static const char* rows[] = {"1234567890-=", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static const quint32 starts[] = {10, 24, 38, 52};
  static const char* shifted = "!@#$%^&*()_+";
  const char lower = static_cast<char>(c.toLower().unicode());
  for (int r = 0; r < 4; ++r)
    for (int i = 0; rows[r][i]; ++i)
      if (rows[r][i] == lower || (r == 0 && shifted[i] == lower))
        return {starts[r] + static_cast<quint32>(i), c.toUpper().unicode()};
  return {0, c.unicode()};
}
}  // namespace scan

struct EditorWindow {
  EditorWindow(int width, int height, const QString& extra = QString()) {
    engine.addImportPath(QString::fromUtf8(testing::qtTestPaths().qmlImports));
    QQmlComponent component(&engine);
    component.setData(QStringLiteral(R"(
import QtQuick
import Pindrake.Kit
import Pindrake.Edit
KitTheme {
    id: theme
    fontFamily: "Inter"
    property alias view: view
    property alias session: session
    property int saves: 0
    property int dones: 0
    EditorSession { id: session }
    KitSurface {
        anchors.fill: parent
        color: theme.look === KitLook.MAC ? theme.Kit.macPalette.window : theme.Kit.scheme.surface
        contentColor: theme.Kit.colors.text
    }
    ChartEditorView {
        id: view
        anchors.fill: parent
        session: session
        onSave: theme.saves++
        onDone: theme.dones++
        %1
    }
}
)").arg(extra).toUtf8(), QUrl());
    root.reset(qobject_cast<QQuickItem*>(component.create()));
    window = std::make_unique<QQuickWindow>();
    if (!root) {
      qFatal("the editor's test window did not load: %s", qPrintable(component.errorString()));
    }
    window->resize(width, height);
    root->setParentItem(window->contentItem());
    root->setSize(QSizeF(width, height));
    session = root->property("session").value<edit::EditorSession*>();
    view = root->property("view").value<QQuickItem*>();
  }
  ~EditorWindow() { root.reset(); }

  bool show() {
    window->show();
    window->requestActivate();
    return QTest::qWaitForWindowActive(window.get());
  }
  void resize(int width, int height) {
    window->resize(width, height);
    root->setSize(QSizeF(width, height));
  }

  // The item of that name in the window's item tree (delegates of repeaters and
  // popups included), else in the object tree; null when there is none.
  template <typename T = QQuickItem>
  T* find(const char* name) const {
    const QString wanted = QString::fromUtf8(name);
    if (QQuickItem* item = findItem(window->contentItem(), wanted))
      if (T* t = qobject_cast<T*>(item)) return t;
    return root->findChild<T*>(wanted);
  }
  static QQuickItem* findItem(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems())
      if (QQuickItem* found = findItem(child, name)) return found;
    return nullptr;
  }
  CellChart* chart() const { return view->property("chart").value<CellChart*>(); }
  QQuickItem* chartSlot() const { return view->property("chartSlot").value<QQuickItem*>(); }

  // Presses and releases a key as the platform reports it.
  void key(int qtKey, quint32 scanCode, Qt::KeyboardModifiers mods = {}, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, qtKey, mods, scanCode, 0, 0, text);
    QCoreApplication::sendEvent(window.get(), &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, mods, scanCode, 0, 0, text);
    QCoreApplication::sendEvent(window.get(), &release);
  }
  // Types one character with the key that types it on a US keyboard.
  void type(QChar c) {
    const auto [code, qtKey] = scan::ofChar(c);
    const bool shift = c.isUpper() || QStringLiteral("!@#$%^&*()_+").contains(c);
    key(qtKey, code, shift ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
  }
  void click(QQuickItem* item, Qt::KeyboardModifiers mods = {}, QPointF at = QPointF(-1, -1)) {
    QQuickTest::qWaitForPolish(window.get());
    const QPointF local = at.x() < 0 ? QPointF(item->width() / 2, item->height() / 2) : at;
    QTest::mouseClick(window.get(), Qt::LeftButton, mods, item->mapToScene(local).toPoint());
  }
  QImage grab() {
    QTest::qWait(50);
    return window->grabWindow();
  }

  QQmlEngine engine;
  std::unique_ptr<QQuickItem> root;
  std::unique_ptr<QQuickWindow> window;
  edit::EditorSession* session = nullptr;
  QQuickItem* view = nullptr;
};

}  // namespace pindrake::ui
