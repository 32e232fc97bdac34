#include "app/app_window.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtGui/QCloseEvent>
#include <QtGui/QFileOpenEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtGui/QScreen>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtQuickWidgets/QQuickWidget>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>

#include "app/chart_intake.h"
#include "app/chart_screen_model.h"
#include "chart-ui/kit/kit_look.h"
#include "chart-ui/player/chart_player.h"
#include "chart-ui/resources/bundled_fonts.h"

namespace pindrake::app {
namespace {

// Gives the screen its keys back after a popup. The content widget loses the keyboard
// while a native menu or dialog is up, and its Qt Quick window then forgets which item
// had the focus: once the widget has the keyboard again, the item that had it (or the
// screen itself) takes it back.
class FocusKeeper : public QObject {
 public:
  FocusKeeper(QQuickWidget* content, QObject* parent) : QObject(parent), content_(content) {
    content->installEventFilter(this);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) {
      if (QQuickItem* item = content_->quickWindow()->activeFocusItem()) had_ = item;
    } else if (event->type() == QEvent::FocusIn) {
      // After the widget has passed the event on to its window.
      QMetaObject::invokeMethod(this, &FocusKeeper::restore, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  void restore() {
    QQuickWindow* window = content_->quickWindow();
    if (!content_->hasFocus()) return;
    if (QQuickItem* now = window->activeFocusItem(); now && now != window->contentItem()) return;
    QQuickItem* item = had_;
    if (!item || !item->isVisible() || !item->isEnabled()) {
      item = content_->rootObject() ? content_->rootObject()->findChild<QQuickItem*>(
                                          QStringLiteral("screenColumn"))
                                    : nullptr;
    }
    if (item) item->forceActiveFocus(Qt::OtherFocusReason);
  }

  QQuickWidget* content_;
  QPointer<QQuickItem> had_;
};

}  // namespace

AppWindow::AppWindow(ui::player::ChartPlayer& player, library::LibraryStore* store,
                     const QString& url, bool dark, const QString& startError, QWidget* parent)
    : QMainWindow(parent), screen_(new ChartScreenModel(this)), content_(new QQuickWidget(this)) {
  setWindowTitle(QStringLiteral("Pindrake"));
  resize(WIDTH, HEIGHT);
  if (const QScreen* s = QGuiApplication::primaryScreen()) {
    move(s->availableGeometry().center() - rect().center());
  }

  // The one menu: on macOS Qt moves "Quit" into the application menu itself.
  QMenu* appMenu = menuBar()->addMenu(QStringLiteral("&Pindrake"));
  QAction* quit = appMenu->addAction(QStringLiteral("Quit Pindrake"));
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  quit->setMenuRole(QAction::QuitRole);
  connect(quit, &QAction::triggered, this, &QWidget::close);

  screen_->setPlayer(&player);
  screen_->setStore(store);
  screen_->setUrl(url);
  if (!startError.isEmpty()) screen_->showError(startError);

  content_->setResizeMode(QQuickWidget::SizeRootObjectToView);
  content_->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
  // The fonts come first: a text laid out before them would be laid out again.
  QString family = QStringLiteral("Inter");
  try {
    family = ui::resources::registerBundledFonts().text;
  } catch (const std::exception& e) {
    qWarning("%s", e.what());
  }
  content_->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Pindrake/App/App.qml")));
  if (QQuickItem* root = content_->rootObject()) {
    root->setProperty("fontFamily", family);
    root->setProperty("look", QVariant::fromValue(ui::kit::KitLook::MAC));
    root->setProperty("dark", dark);
    root->setProperty("nativeChrome", true);
    root->setProperty("screenModel", QVariant::fromValue(screen_));
    root->setProperty("ready", true);
  } else {
    for (const QQmlError& e : content_->errors()) qWarning("%s", qPrintable(e.toString()));
  }
  setCentralWidget(content_);
  content_->setFocusPolicy(Qt::StrongFocus);
  content_->setFocus();
  new FocusKeeper(content_, this);
}

AppWindow::~AppWindow() {
  // The screen goes before the player and store it refers to.
  delete content_;
}

void AppWindow::setSidebarInset(double width) {
  if (QQuickItem* root = content_->rootObject()) {
    root->setProperty("sidebarInset", static_cast<double>(static_cast<float>(width)));
  }
}

void AppWindow::focusScreen() { content_->setFocus(Qt::OtherFocusReason); }

void AppWindow::closeEvent(QCloseEvent* event) {
  if (closeApproved_ || !screen_->editorDirty()) {
    event->accept();
    return;
  }
  const auto choice = QMessageBox::question(
      this, QStringLiteral("Unsaved changes"),
      QStringLiteral("Save the changes to this chart before quitting?"),
      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
  if (choice == QMessageBox::Discard) {
    event->accept();
    return;
  }
  event->ignore();
  if (choice == QMessageBox::Save) {
    // The window closes once the chart is written; a failed save, or edits made while
    // it was written, keep it open.
    screen_->saveThen([this] {
      closeApproved_ = true;
      close();
    });
  }
}

bool systemDark() {
  return QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
}

StartupText startupText(const QString& argument) {
  const QFileInfo info(argument);
  static const QRegularExpression link(QStringLiteral("irealb(ook)?://"),
                                       QRegularExpression::CaseInsensitiveOption);
  // A file is read even when its name starts like a link ("irealb-set.txt").
  if (!info.isFile() && !info.isDir() && argument.contains(link)) return {argument, QString()};
  const TextFile file = readTextFile(argument);
  if (file.text) return {*file.text, QString()};
  return {QString(), QStringLiteral("%1 could not be read: %2").arg(argument, file.reason)};
}

bool FileOpenFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FileOpen) {
    const QString path = static_cast<QFileOpenEvent*>(event)->file();
    if (std::optional<QString> text = readTextFile(path).text) {
      IncomingContent::instance().push(*text);
      return true;
    }
    return false;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace pindrake::app
