#include "app/app_window.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtGui/QCloseEvent>
#include <QtGui/QFileOpenEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtGui/QScreen>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtQuickWidgets/QQuickWidget>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>

#include "app/chart_intake.h"
#include "app/chart_screen_model.h"
#include "app/startup.h"
#include "chart-ui/kit/kit_look.h"
#include "chart-ui/player/chart_player.h"
#include "chart-ui/resources/bundled_fonts.h"

#include <utility>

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

namespace {

const QUrl& appQml() {
  static const QUrl url(QStringLiteral("qrc:/qt/qml/Pindrake/App/App.qml"));
  return url;
}

}  // namespace

AppWindow::AppWindow(ui::player::ChartPlayer& player, library::LibraryStore* store,
                     const StartupText& start, bool dark, const QString& startError, QWidget* parent)
    : QMainWindow(parent),
      screen_(new ChartScreenModel(this)),
      startup_(new Startup(*screen_, this)),
      content_(new QQuickWidget(this)),
      dark_(dark) {
  // The screen's QML types load on the QML thread while the window and its chrome are
  // made; makeScreen then waits only for what is left.
  content_->setResizeMode(QQuickWidget::SizeRootObjectToView);
  content_->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
  preload_ = new QQmlComponent(content_->engine(), appQml(), QQmlComponent::Asynchronous, this);
  connect(preload_, &QQmlComponent::statusChanged, this, [this] {
    if (screenTypesReady()) emit screenTypesLoaded();
  });
  // Each bundled font registered (on a thread of its own) would have the Quick window lay
  // out every text again at its first frame; no text is laid out before they are all
  // registered (makeScreen waits for them), so the window follows the font database only
  // from then on.
  QObject::disconnect(qApp, &QGuiApplication::fontDatabaseChanged, content_->quickWindow(), nullptr);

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
  startup_->setUrl(start.text);
  startup_->setStartupFile(start.file);
  if (!startError.isEmpty()) screen_->showError(startError);
  // The start-up chart is read while the screen is made.
  startup_->start();
  // Another program may have replaced the library file while the user was away.
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) screen_->checkLibraryFile();
  });

  setCentralWidget(content_);
  content_->setFocusPolicy(Qt::StrongFocus);
  content_->setFocus();
  focusKeeper_ = new FocusKeeper(content_, this);
  // The editor is used from the keyboard: opened while the sidebar has the keys (Ctrl+E
  // there), it takes them.
  connect(screen_, &ChartScreenModel::editorChanged, this, [this] {
    if (screen_->editing()) focusScreen();
  });
}

bool AppWindow::screenTypesReady() const {
  return !preload_ || preload_->status() != QQmlComponent::Loading;
}

void AppWindow::makeScreen() {
  if (content_->rootObject() || !preload_) return;
  // The fonts come first: a text laid out before them would be laid out again.
  QString family = QStringLiteral("Inter");
  try {
    family = ui::resources::registerBundledFonts().text;
  } catch (const std::exception& e) {
    qWarning("%s", e.what());
  }
  QObject::connect(qApp, SIGNAL(fontDatabaseChanged()), content_->quickWindow(),
                   SLOT(handleFontDatabaseChanged()));
  // The root takes the content's size as it is made, so the screen is laid out at the
  // size it shows at.
  content_->setSource(appQml());
  delete std::exchange(preload_, nullptr);
  if (QQuickItem* root = content_->rootObject()) {
    root->setProperty("fontFamily", family);
    root->setProperty("look", QVariant::fromValue(ui::kit::KitLook::MAC));
    root->setProperty("dark", dark_);
    root->setProperty("nativeChrome", true);
    root->setProperty("sidebarInset", sidebarInset_);
    root->setProperty("screenModel", QVariant::fromValue(screen_));
    root->setProperty("startup", QVariant::fromValue(startup_));
    root->setProperty("ready", true);
  } else {
    for (const QQmlError& e : content_->errors()) qWarning("%s", qPrintable(e.toString()));
  }
}

AppWindow::~AppWindow() {
  // The content widget gives up the focus as it goes, which the keeper must not see: it
  // would read the half-destroyed widget's window.
  delete focusKeeper_;
  // The screen goes before the player and store it refers to.
  delete content_;
  // The start-up goes before the screen it loads onto.
  delete startup_;
}

void AppWindow::setSidebarInset(double width) {
  sidebarInset_ = static_cast<double>(static_cast<float>(width));
  if (QQuickItem* root = content_->rootObject()) root->setProperty("sidebarInset", sidebarInset_);
}

void AppWindow::focusScreen() { content_->setFocus(Qt::OtherFocusReason); }

void AppWindow::present() {
  if (!isVisible()) return;
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

void AppWindow::closeEvent(QCloseEvent* event) {
  if (closeApproved_ || !screen_->editorDirty()) {
    event->accept();
    return;
  }
  // The edit is being written: the window closes once it is.
  if (screen_->saver().writingEdit()) {
    event->ignore();
    screen_->saver().saveThen([this] {
      closeApproved_ = true;
      close();
    });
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
    screen_->saver().saveThen([this] {
      closeApproved_ = true;
      close();
    });
  }
}

void AppWindow::paintEvent(QPaintEvent* event) {
  QMainWindow::paintEvent(event);
  if (painted_) return;
  painted_ = true;
  // After the whole window has painted and been flushed.
  QMetaObject::invokeMethod(this, &AppWindow::firstPainted, Qt::QueuedConnection);
}

bool systemDark() {
  return QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
}

bool FileOpenFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FileOpen) {
    const QString path = static_cast<QFileOpenEvent*>(event)->file();
    if (std::optional<std::string> text = readTextFile(path).text) {
      IncomingContent::instance().push(std::move(*text));
      return true;
    }
    return false;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace pindrake::app
