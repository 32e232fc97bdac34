/*
 * Drives the dialog in a window by mouse and keyboard, and compares what it shows with what the
 * library store then holds. BrowserScreen hosts the dialog and hands its model a reader, which
 * either replays scripted outcomes or reads an iReal Pro database built by the test. Reads and
 * imports finish on later turns of the event loop, so the tests wait for an item or a text before
 * they check. QtTest calls init() and cleanup() around each test function, which gives it a fresh
 * library.
 */
#include <QtCore/QDir>
#include <QtCore/QThreadPool>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtGui/QStyleHints>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

#include "app/ireal/ireal_browser_model.h"
#include "core/chart/ireal.h"
#include "testing/app/ireal_fixture.h"
#include "testing/app/library_fixtures.h"
#include "testing/app/spy_store.h"
#include "testing/qt/qt_test.h"
#include "testing/qt/qt_test_paths.h"

namespace pindrake::app::ireal {
namespace {

using library::testing::findItem;
using library::testing::findText;
using library::testing::PoolGate;
using library::testing::TempLibrary;
using library::testing::waitUntil;
using testing::IRealHome;
using testing::SongRow;

// Receives the links the dialog asks the system to open.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  // QDesktopServices finds this by the name "open" given to setUrlHandler, so it has to stay a
  // slot of that name taking a QUrl.
  void open(const QUrl& url) { urls << url; }
};

// The rows of a song list, made and visible, in the order they lie from the top; with
// `onScreen` only those within its view.
QList<QQuickItem*> songRows(QQuickItem* list, bool onScreen = false) {
  // The rows' y and contentY are both in the list's content coordinates. With contentY 100, a row
  // at y 60 of height 40 ends at 100 and is off screen, while one at y 61 still shows a line and
  // counts.
  const qreal top = list->property("contentY").toReal();
  QList<QQuickItem*> rows;
  for (QQuickItem* child : list->property("contentItem").value<QQuickItem*>()->childItems()) {
    if (!child->objectName().startsWith(u"song:") || !child->isVisible()) continue;
    if (onScreen && (child->y() + child->height() <= top || child->y() >= top + list->height())) continue;
    rows << child;
  }
  // The order of childItems() says nothing about where rows lie, as a list makes its rows while it
  // scrolls, so they are sorted by position.
  std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
  return rows;
}

// Counts the rows of the song list as the library's content is loaded, before the
// window lays it out and draws it.
class LoadedRows : public QObject {
  Q_OBJECT
 public:
  QQuickItem* loader = nullptr;
  // Stays -1 until a song list has been seen, which tells "the slot never found a list" from "the
  // list had no rows".
  int rows = -1;
 public slots:
  // To be connected to the loader's loaded() signal, with `loader` set beforehand. The count is
  // taken inside the signal, so it catches rows that a later layout might have removed again.
  void loaded() {
    QQuickItem* content = loader->property("item").value<QQuickItem*>();
    QQuickItem* list = content ? anyItem(content, QStringLiteral("songList")) : nullptr;
    if (!list) return;
    // Not yet shown: the rows are counted whether visible or not.
    rows = 0;
    for (QQuickItem* child : list->property("contentItem").value<QQuickItem*>()->childItems()) {
      rows += child->objectName().startsWith(u"song:") ? 1 : 0;
    }
  }
  // Searches depth first and returns the first match, the root included, whether or not the items
  // are visible; null if there is none.
  static QQuickItem* anyItem(QQuickItem* root, const QString& name) {
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems()) {
      if (QQuickItem* found = anyItem(child, name)) return found;
    }
    return nullptr;
  }
};

// The dialog as the program shows it: a 1000 × 700 window in the macOS look with the
// "iReal Pro library" dialog over it, its reader replaced by `reader`.
class BrowserScreen {
 public:
  // Creating the component also creates the browser's model, whose constructor queues its first
  // read on a zero timer. Nothing before setReader() may run the event loop, or the model would
  // read the system's own iReal Pro library. The wait for the window is the first thing here that
  // does.
  BrowserScreen(library::LibraryStore* store, IRealBrowserModel::Reader reader) {
    engine_.addImportPath(QString::fromUtf8(pindrake::testing::qtTestPaths().qmlImports));
    QQmlComponent component(&engine_);
    component.setData(R"(
import QtQuick
import Pindrake.Kit
import Pindrake.IReal
KitTheme {
    id: theme
    width: 1000
    height: 700
    look: KitLook.MAC
    property var openedUrls: []
    property int dismissals: 0
    Rectangle { anchors.fill: parent; color: theme.Kit.macPalette.window }
    IRealLibraryBrowser {
        objectName: "browser"
        onDismiss: theme.dismissals += 1
        onOpened: (url) => theme.openedUrls = theme.openedUrls.concat([url])
    }
}
)",
                      QUrl(QStringLiteral("qrc:/ireal_browser_test.qml")));
    root_ = qobject_cast<QQuickItem*>(component.create());
    // A QML error leaves nothing to test, so it ends the program with the component's messages.
    if (!root_) qFatal("%s", qPrintable(component.errorString()));
    QQuickItem* browser = findItem(root_, QStringLiteral("browser"));
    model_ = browser->property("model").value<IRealBrowserModel*>();
    model_->setReader(std::move(reader));  // before the first turn of the loop, when it reads
    browser->setProperty("store", QVariant::fromValue(store));
    window_.resize(1000, 700);
    // This gives the root a place in the window's scene but not an owner, hence the delete in the
    // destructor.
    root_->setParentItem(window_.contentItem());
    window_.show();
    if (!QTest::qWaitForWindowExposed(&window_)) qFatal("the window was not exposed");
  }
  // Runs before the members are destroyed, so the dialog and its model go while the window and the
  // engine still exist.
  ~BrowserScreen() { delete root_; }

  IRealBrowserModel* model() const { return model_; }
  void setStore(library::LibraryStore* store) {
    item(QStringLiteral("browser"))->setProperty("store", QVariant::fromValue(store));
  }
  QQuickItem* item(const QString& name) const { return findItem(window_.contentItem(), name); }
  // The item of that name, also while hidden.
  QQuickItem* anyItem(const QString& name) const { return LoadedRows::anyItem(window_.contentItem(), name); }
  QQuickItem* textItem(const QString& text) const { return findText(window_.contentItem(), text); }
  QString text(const QString& name) const {
    QQuickItem* i = item(name);
    // A missing item gives a text of its own, so that it can't be mistaken for an item with an
    // empty text.
    return i ? i->property("text").toString() : QStringLiteral("<missing>");
  }
  // The status beside an import button ("" when none is shown).
  QString status(const QString& button) const {
    // A missing button and a button without a status give different strings: a check for an empty
    // status would otherwise pass when the button itself is absent.
    QQuickItem* b = item(button);
    if (!b) return QStringLiteral("<no button>");
    QQuickItem* s = findItem(b, QStringLiteral("importStatus"));
    return s ? s->property("text").toString() : QString();
  }
  bool enabled(const QString& button) const {
    QQuickItem* b = item(button);
    QQuickItem* push = b ? findItem(b, QStringLiteral("importButton")) : nullptr;
    // isEnabled() is also false when an ancestor of the button is disabled, so this tells whether
    // a click would reach it.
    return push && push->isEnabled();
  }
  QStringList openedUrls() const { return root_->property("openedUrls").toStringList(); }
  int dismissals() const { return root_->property("dismissals").toInt(); }
  QString countLine() const { return text(QStringLiteral("songCount")); }
  // The titles of the visible rows, in order.
  QStringList rows() const {
    QStringList titles;
    // Taken from the model and not from the items, since the list makes items just for the rows
    // near its view. Empty while there is no content.
    IRealContentModel* content = model_->content();
    if (!content) return titles;
    for (int i = 0; i < content->songs()->rowCount(); ++i) {
      titles << content->songs()->data(content->songs()->index(i), IRealSongListModel::TITLE).toString();
    }
    return titles;
  }

  // A failed check in here marks the test as failed but returns from this helper alone; the
  // calling test goes on to its next line.
  void click(QQuickItem* target) {
    QVERIFY2(target, "nothing to click");
    // Where a person would click: on the item as the window draws it, laid out.
    QSignalSpy drawn(&window_, &QQuickWindow::afterRendering);
    window_.update();
    QVERIFY(drawn.wait(5000));
    const QPointF at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, at.toPoint());
    // Gives the event loop time for work the click has queued, such as the read that a retry puts
    // off to the next turn.
    QTest::qWait(10);
  }
  void click(const QString& name) { click(item(name)); }
  void clickImport(const QString& button) { click(findItem(item(button), QStringLiteral("importButton"))); }
  void choose(const QString& playlist) {
    // A press soon after the last click would be taken as its second click.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    click(QStringLiteral("playlistPicker"));
    // The menu's rows appear and go asynchronously. Waiting for both keeps the next click from
    // landing on a menu that is still open.
    QVERIFY(waitUntil([&] { return item(QStringLiteral("pick:") + playlist); }));
    click(QStringLiteral("pick:") + playlist);
    QVERIFY(waitUntil([&] { return !item(QStringLiteral("pick:") + playlist); }));
  }
  // Replaces the whole query: the old text is selected and deleted before the new one is typed, so
  // an empty `text` just clears the field.
  void search(const QString& text) {
    click(QStringLiteral("searchField"));
    QTest::keyClick(&window_, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&window_, Qt::Key_Backspace);
    for (QChar c : text) {
      // Sent with the character as the event's text and no real key code, so that letters of
      // either case and spaces arrive as written, whatever the keyboard layout.
      QTest::sendKeyEvent(QTest::Press, &window_, Qt::Key_unknown, QString(c), Qt::NoModifier);
      QTest::sendKeyEvent(QTest::Release, &window_, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
  // False when the picture could not be written; the tests check this, so an unwritable output
  // directory fails them.
  bool save(const QString& name) {
    const QString dir =
        QDir(QString::fromUtf8(pindrake::testing::qtTestPaths().output)).filePath("test-output");
    QDir().mkpath(dir);
    return window_.grabWindow().save(dir + "/" + name);
  }

 private:
  // Declared first and so destroyed last, after the window and what was created from it.
  QQmlEngine engine_;
  QQuickWindow window_;
  QQuickItem* root_ = nullptr;
  IRealBrowserModel* model_ = nullptr;
};

// An import task that tells how many receivers its signals have.
class CountedTask : public ImportTask {
 public:
  // QObject::receivers() is protected, which is why this takes a subclass. The signal must be
  // given in the form the SIGNAL() macro produces.
  int receiversOf(const char* signal) const { return receivers(signal); }
};

// A reader that gives the results in turn, the last one again and again.
IRealBrowserModel::Reader readerOf(std::vector<IRealLibraryResult> results, int* calls = nullptr) {
  // Shared, because std::function copies the lambda and all copies must advance the same queue.
  // `results` must not be empty, as front() needs an element. With the outcomes A and B,
  // successive reads give A, B, B and so on.
  auto queue = std::make_shared<std::deque<IRealLibraryResult>>(results.begin(), results.end());
  return [queue, calls] {
    // Counted when the read runs, not when it is requested, so a test can wait until a retry has
    // really been carried out.
    if (calls) ++*calls;
    IRealLibraryResult r = queue->front();
    if (queue->size() > 1) queue->pop_front();
    return r;
  };
}

class IRealBrowserTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TempLibrary> lib_;
  std::unique_ptr<library::SqliteLibraryStore> store_;
  // Kept as a member so that it outlasts the function that fills it: the reader built on it can be
  // called again by a retry or a second screen.
  std::unique_ptr<IRealHome> home_;

  // iReal Pro with "Gigs" (Blue Bossa, Solar), "Practice" (empty), and two songs in no
  // playlist: Bluesette, and "Empty" without music.
  IRealBrowserModel::Reader fixtureReader() {
    // The four songs differ in what they lack: "Solar" has no style, "Bluesette" has neither
    // composer nor style, and "Empty" has no composer and no music. So the detail lines, the
    // searches and the unreadable count can all be checked on one library.
    home_ = std::make_unique<IRealHome>();
    home_->create();
    home_->addPlaylist(1, "Gigs", 0);
    home_->addPlaylist(2, "Practice", 1);
    auto add = [&](int64_t pk, std::optional<int64_t> playlist, const char* title,
                   std::optional<std::string> composer, std::optional<std::string> style, const char* key,
                   std::optional<std::string> music) {
      SongRow r;
      r.pk = pk;
      r.playlist = playlist;
      r.sortIndex = static_cast<int32_t>(pk);
      r.title = title;
      r.composer = std::move(composer);
      r.style = std::move(style);
      r.key = key;
      r.music = std::move(music);
      home_->addSong(r);
    };
    add(1, 1, "Blue Bossa", "Dorham Kenny", "Bossa Nova", "C-", "[T44C-7 |F-7 |x Z");
    add(2, 1, "Solar", "Davis Miles", std::nullopt, "C-", "[T44C-^7 |G-7 C7 |x Z");
    add(3, std::nullopt, "Bluesette", std::nullopt, std::nullopt, "Bb", "[T34Bb^7 |A-7 D7 |x Z");
    add(4, std::nullopt, "Empty", std::nullopt, "Waltz", "F", std::nullopt);
    home_->close();
    const ReaderEnvironment env = home_->env(true);
    // The environment is captured by value, and the database is read anew at each call.
    return [env] { return readIRealLibrary(env); };
  }

  // iReal Pro with "Physics" holding "E=MC2" by "Smith=Jones" and "A=B=C" in the
  // style "Bossa=Nova", and "Broken" in no playlist, whose key holds "=".
  IRealBrowserModel::Reader equalsReader() {
    // Puts "=" into a title, a composer, a style and a key in turn. Fields left unset keep the
    // defaults of SongRow, which are enough for the first two songs to be imported.
    home_ = std::make_unique<IRealHome>();
    home_->create();
    home_->addPlaylist(1, "Physics", 0);
    SongRow e;
    e.pk = 1;
    e.playlist = 1;
    e.sortIndex = 1;
    e.title = "E=MC2";
    e.composer = "Smith=Jones";
    home_->addSong(e);
    SongRow abc;
    abc.pk = 2;
    abc.playlist = 1;
    abc.sortIndex = 2;
    abc.title = "A=B=C";
    abc.composer = "Lee Ann";
    abc.style = "Bossa=Nova";
    home_->addSong(abc);
    SongRow broken;
    broken.pk = 3;
    broken.title = "Broken";
    // The "=" in the key is what makes this song count as unreadable, while the same sign in the
    // other fields is replaced.
    broken.key = "C=";
    home_->addSong(broken);
    home_->close();
    const ReaderEnvironment env = home_->env(true);
    return [env] { return readIRealLibrary(env); };
  }

 private slots:
  void init() {
    lib_ = std::make_unique<TempLibrary>();
    store_ = lib_->store();
  }
  // The order matters: the store is released first, then work still queued on the library
  // dispatcher is waited for, and after that the temporary library and the iReal Pro files are
  // removed.
  void cleanup() {
    store_.reset();
    library::libraryDispatcher()->waitForDone();
    lib_.reset();
    home_.reset();
  }

  void theReadingNoticeComesFirstThenNotInstalled() {
    BrowserScreen s(store_.get(), readerOf({IRealNotInstalled{}}));
    QVERIFY(waitUntil([&] { return s.item("notInstalledNotice"); }));
#ifdef Q_OS_MACOS
    QCOMPARE(s.text("notInstalledNotice"), QStringLiteral("iReal Pro isn't installed on this Mac."));
#else
    QCOMPARE(s.text("notInstalledNotice"), QStringLiteral("iReal Pro isn't installed on this computer."));
#endif
    QVERIFY(s.textItem("iReal Pro library"));
    QVERIFY(!s.enabled("importAll"));
    QCOMPARE(s.status("importAll"), QString());
    QVERIFY(!s.item("readingNotice"));
    QVERIFY(s.save("ireal-not-installed.png"));
    // retry() clears the result before it returns and leaves the read to a timer. No event loop
    // runs between this call and the next wait, so the checks in between see the reading state.
    s.model()->retry();
    QVERIFY(s.item("readingNotice"));  // at once, before the new read
    QCOMPARE(s.text("readingNotice"), QStringLiteral("Reading iReal Pro's library…"));
    QVERIFY(!s.enabled("importAll"));
    QVERIFY(waitUntil([&] { return s.item("notInstalledNotice"); }));
  }

  void theBlockedHelpRetriesAndOpensThePrivacySettings() {
    UrlCatcher catcher;
    // Sends links of this scheme to the catcher, so that the click below doesn't open the real
    // system settings.
    QDesktopServices::setUrlHandler(QStringLiteral("x-apple.systempreferences"), &catcher, "open");
    int reads = 0;
    // The first outcome is for the read at creation, the other two for the two retries, so the
    // third read ends on an empty but available library.
    BrowserScreen s(store_.get(), readerOf({IRealBlocked{}, IRealBlocked{}, IRealAvailable{}}, &reads));
    QVERIFY(waitUntil([&] { return s.item("blockedHelp"); }));
    QVERIFY(s.textItem("macOS is blocking Pindrake from reading iReal Pro's library."));
    QCOMPARE(s.textItem("macOS is blocking Pindrake from reading iReal Pro's library.")
                 ->property("font")
                 .value<QFont>()
                 .weight(),
             600);
    QVERIFY(s.textItem(QStringLiteral(
        "iReal Pro is installed, but macOS protects each app's data. If you saw a prompt about accessing "
        "data "
        "from other apps and chose Don't Allow, macOS remembers that. To allow it, turn Pindrake on under "
        "System Settings → Privacy & Security → Full Disk Access, then try again.")));
    QVERIFY(!s.enabled("importAll"));
    QVERIFY(s.save("ireal-blocked.png"));

    s.click("openPrivacySettings");
    QCOMPARE(catcher.urls,
             QList<QUrl>{QUrl("x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles")});
    QVERIFY(s.item("blockedHelp"));  // the panel stays as it was
    // The registration holds for the whole process, whereas the catcher is a local of this
    // function.
    QDesktopServices::unsetUrlHandler(QStringLiteral("x-apple.systempreferences"));

    s.click("blockedRetry");
    // The help was on show before the click too, so its presence alone proves nothing; the count
    // shows that the second read has run.
    QVERIFY(waitUntil([&] { return reads == 2 && s.item("blockedHelp"); }));
    s.click("blockedRetry");
    QVERIFY(waitUntil([&] { return s.item("libraryContent"); }));
    QCOMPARE(reads, 3);
    QVERIFY(s.enabled("importAll"));
  }

  void aReadErrorShowsItsReasonAndTriesAgain() {
    int reads = 0;
    // A single outcome is repeated by readerOf(), so the retry meets the same error again.
    BrowserScreen s(store_.get(), readerOf({IRealUnreadable{"Couldn't open iReal Pro's database"}}, &reads));
    QVERIFY(waitUntil([&] { return s.item("readError"); }));
    QCOMPARE(s.text("readErrorText"),
             QStringLiteral("Couldn't read iReal Pro's library: Couldn't open iReal Pro's database"));
    QVERIFY(!s.enabled("importAll"));
    QVERIFY(s.save("ireal-unreadable.png"));
    // Made after the first outcome is on show, so that it counts the retry's signals alone.
    QSignalSpy changes(s.model(), &IRealBrowserModel::resultChanged);
    s.click("readErrorRetry");
    QVERIFY(waitUntil([&] { return reads == 2 && s.item("readError"); }));
    QCOMPARE(changes.count(), 2);  // to none (the reading notice), then to the new outcome
  }

  void theLibraryIsListedWithCountsDetailsAndPlaylists() {
    BrowserScreen s(store_.get(), fixtureReader());
    QVERIFY(waitUntil([&] { return s.item("libraryContent"); }));
    // With no playlist chosen, songs of playlists and songs in none are listed together.
    QCOMPARE(s.rows(), (QStringList{"Blue Bossa", "Solar", "Bluesette", "Empty"}));
    QCOMPARE(s.countLine(), QStringLiteral("4 songs"));
    QVERIFY(findText(s.item("playlistPicker"), "All songs"));
    // The playlist's import button exists just while a playlist is chosen; "All songs" has "Import
    // all" instead.
    QVERIFY(!s.item("playlistImport"));
    // Details: composer · style · key, those present.
    QVERIFY(s.textItem("Dorham Kenny · Bossa Nova · C-"));
    QVERIFY(s.textItem("Davis Miles · C-"));
    QVERIFY(s.textItem("Bb"));
    QVERIFY(s.textItem("Waltz · F"));
    QVERIFY(s.enabled("importAll"));
    QVERIFY(s.save("ireal-library.png"));

    s.click("playlistPicker");
    QVERIFY(waitUntil(
        [&] { return s.item("pick:All songs") && s.item("pick:Gigs") && s.item("pick:Practice"); }));
    QVERIFY(s.save("ireal-playlist-menu.png"));
    // Clicked directly and not through choose(), which would click the picker again while its menu
    // is already open.
    s.click("pick:Gigs");
    QVERIFY(waitUntil([&] { return !s.item("pick:Gigs"); }));  // the menu closed
    QCOMPARE(s.rows(), (QStringList{"Blue Bossa", "Solar"}));
    QCOMPARE(s.countLine(), QStringLiteral("2 songs"));
    QVERIFY(findText(s.item("playlistPicker"), "Gigs"));
    QVERIFY(s.item("playlistImport"));
    QVERIFY(s.enabled("playlistImport"));
    QCOMPARE(s.status("playlistImport"), QString());
    // A playlist without songs can still be chosen and gives an empty list, not the whole library.
    s.choose("Practice");
    QCOMPARE(s.rows(), QStringList{});
    QCOMPARE(s.countLine(), QStringLiteral("0 songs"));
    s.choose("All songs");
    QCOMPARE(s.rows().size(), 4);
    QVERIFY(!s.item("playlistImport"));
  }

  void theSearchMatchesTitlesAndComposersAsTyped_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("count");
    QTest::newRow("any letter case") << "BLUE" << QStringList{"Blue Bossa", "Bluesette"} << "2 songs";
    QTest::newRow("composer") << "davis" << QStringList{"Solar"} << "1 song";
    QTest::newRow("part of a word") << "sett" << QStringList{"Bluesette"} << "1 song";
    // A query of spaces alone filters nothing, although the model keeps it as typed.
    QTest::newRow("only spaces") << "   " << QStringList{"Blue Bossa", "Solar", "Bluesette", "Empty"}
                                 << "4 songs";
    // The space is part of what is looked for: it occurs in "Blue Bossa" but not in "Bluesette",
    // which "Blue" alone would also find.
    QTest::newRow("a trailing space counts") << "Blue " << QStringList{"Blue Bossa"} << "1 song";
    // "Nova" occurs in the style of "Blue Bossa", and "Bb" in the next row is the key of
    // "Bluesette"; neither field is searched.
    QTest::newRow("not the style") << "Nova" << QStringList{} << "0 songs";
    QTest::newRow("not the key") << "Bb" << QStringList{} << "0 songs";
    QTest::newRow("nothing matches") << "zzz" << QStringList{} << "0 songs";
  }
  void theSearchMatchesTitlesAndComposersAsTyped() {
    QFETCH(QString, query);
    QFETCH(QStringList, rows);
    QFETCH(QString, count);
    BrowserScreen s(store_.get(), fixtureReader());
    QVERIFY(waitUntil([&] { return s.item("libraryContent"); }));
    s.search(query);
    QCOMPARE(s.model()->content()->query(), query);
    QCOMPARE(s.rows(), rows);
    QCOMPARE(s.countLine(), count);
  }

  void theSearchStaysWithinTheChosenPlaylist() {
    BrowserScreen s(store_.get(), fixtureReader());
    QVERIFY(waitUntil([&] { return s.item("libraryContent"); }));
    s.choose("Gigs");
    // In the whole library this query would also find "Bluesette", which is in no playlist.
    s.search("blue");
    QCOMPARE(s.rows(), QStringList{"Blue Bossa"});
  }

  void clickingASongOpensItUnlessItHasNoMusic() {
    BrowserScreen s(store_.get(), fixtureReader());
    QVERIFY(waitUntil([&] { return s.item("libraryContent"); }));
    // Rows are named after the song's key in the iReal Pro database, here 4. Without music there
    // is no chart to open, so the click must send no link.
    s.click("song:4");  // "Empty"
    QCOMPARE(s.openedUrls(), QStringList{});
    QSignalSpy opened(s.model(), &IRealBrowserModel::opened);
    s.click("song:1");
    // Exactly one link also shows that the earlier click on "Empty" has not been delivered late.
    QCOMPARE(s.openedUrls().size(), 1);
    const auto chart = opened.at(0).at(0).value<library::ChartPtr>();
    QCOMPARE(chart->meta.title, std::string("Blue Bossa"));
    // The model sends the chart and then its link for the same click, and the two must agree.
    QCOMPARE(s.openedUrls().at(0), QString::fromStdString(chart->url));
    QVERIFY(s.item("libraryContent"));  // the dialog stays until its caller stops showing it
    QCOMPARE(s.dismissals(), 0);
  }

  // A large library makes only the rows that fit on screen: when it is loaded, once it
  // is drawn, after a scroll to its end, after a search and in a chosen playlist; the
  // playlist menu's rows are made when it opens. The rows on screen lie one below the
  // other, each with its title and details.
  void aLargeLibraryMakesOnlyTheRowsOnScreen() {
    home_ = std::make_unique<IRealHome>();
    home_->create();
    // One transaction around all the inserts, so that the database need not commit 3,050 times.
    home_->exec("BEGIN");
    for (int p = 0; p < 50; ++p) home_->addPlaylist(100 + p, "Playlist " + std::to_string(p + 1), p);
    for (int i = 1; i <= 3000; ++i) {
      SongRow r;
      r.pk = i;
      // Deals the songs out in turn: song 1 goes to "Playlist 1", song 7 to "Playlist 7", and song
      // 51 to "Playlist 1" again. Each playlist gets 3000 / 50 = 60 songs.
      r.playlist = 100 + (i - 1) % 50;
      r.sortIndex = i;
      r.title = "Song " + std::to_string(i);
      r.composer = "Composer " + std::to_string(i % 7);
      home_->addSong(r);
    }
    home_->exec("COMMIT");
    home_->close();
    const ReaderEnvironment env = home_->env(true);
    // Not installed at first, so that the count is in place before the library loads.
    int reads = 0;
    BrowserScreen s(store_.get(), [&reads, env]() -> IRealLibraryResult {
      if (reads++ > 0) return readIRealLibrary(env);
      return IRealNotInstalled{};
    });
    QVERIFY(waitUntil([&] { return s.item("notInstalledNotice"); }));
    LoadedRows loaded;
    // Looked up with anyItem(), as the loader is not on show while the dialog says that iReal Pro
    // isn't installed.
    loaded.loader = s.anyItem("libraryContent");
    // Connected by name, since the loader's C++ class is not part of Qt's public interface.
    QVERIFY(connect(loaded.loader, SIGNAL(loaded()), &loaded, SLOT(loaded())));
    s.model()->retry();
    QVERIFY(waitUntil([&] { return s.item("song:1"); }));
    // The lower bound fails if the slot never saw a list, the upper one if rows were made for far
    // more songs than fit.
    QVERIFY2(loaded.rows >= 0 && loaded.rows < 60, qPrintable(QString::number(loaded.rows)));
    QCOMPARE(s.countLine(), QStringLiteral("3000 songs"));

    QQuickItem* list = s.item("songList");
    // `first` is the number of the topmost song on screen and `step` the distance to the next one:
    // 1 in the whole library, 50 within a playlist.
    const auto checkRows = [&](int first, int step = 1) {
      // Counts the rows made, including those the list keeps ready outside its view; the checks
      // after it look at the rows on screen.
      QVERIFY2(songRows(list).size() < 60, qPrintable(QString::number(songRows(list).size())));
      const QList<QQuickItem*> rows = songRows(list, true);
      QVERIFY2(rows.size() >= 5, qPrintable(QString::number(rows.size())));
      for (int i = 0; i < rows.size(); ++i) {
        const int song = first + i * step;
        QCOMPARE(rows[i]->objectName(), QStringLiteral("song:%1").arg(song));
        QVERIFY(findText(rows[i], QStringLiteral("Song %1").arg(song)));
        QVERIFY(findText(rows[i], QStringLiteral("Composer %1 · C").arg(song % 7)));
        QVERIFY(rows[i]->height() > 30);
        // Each row must begin exactly where the one above ends, with no gap and no overlap.
        if (i > 0) QCOMPARE(rows[i]->y(), rows[i - 1]->y() + rows[i - 1]->height());
      }
    };
    checkRows(1);
    QVERIFY(s.save("ireal-large-library.png"));

    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    QVERIFY(waitUntil([&] { return s.item("song:3000"); }));
    const QList<QQuickItem*> atEnd = songRows(list, true);
    QVERIFY(!atEnd.isEmpty());
    // Drops the five characters of "song:", so "song:2990" would give 2990. The first row on
    // screen depends on the row height, so it is read and not assumed.
    checkRows(atEnd.first()->objectName().mid(5).toInt());
    QCOMPARE(atEnd.last()->objectName(), QStringLiteral("song:3000"));

    s.search("Song 29");
    QCOMPARE(s.countLine(), QStringLiteral("111 songs"));  // 29, 290 to 299, 2900 to 2999
    QVERIFY(waitUntil([&] { return s.item("song:29"); }));
    // The list was at its end before the search, so this also checks that the view is back at the
    // top of the shorter result.
    QCOMPARE(songRows(list, true).first()->objectName(), QStringLiteral("song:29"));
    QVERIFY2(songRows(list).size() < 60, qPrintable(QString::number(songRows(list).size())));

    // The closed menu holds its rows outside the window: its repeater tells how many
    // playlist rows it has made.
    QQuickItem* menu = s.anyItem("playlistMenu");
    QVERIFY(menu);
    QObject* playlistRows = nullptr;
    for (QObject* child : menu->findChildren<QObject*>()) {
      // Found by class name, as the repeater's type is not in Qt's public headers.
      if (child->inherits("QQuickRepeater")) playlistRows = child;
    }
    QVERIFY(playlistRows);
    // The menu has not been opened in this test so far, so no playlist rows may exist.
    QCOMPARE(playlistRows->property("count").toInt(), 0);
    // Clears the query, which would otherwise still narrow the playlist chosen next and spoil its
    // count of 60.
    s.search("");
    s.choose("Playlist 7");
    QCOMPARE(playlistRows->property("count").toInt(), 50);
    QCOMPARE(s.countLine(), QStringLiteral("60 songs"));
    QVERIFY(waitUntil([&] { return s.item("song:7"); }));
    // "Playlist 7" holds songs 7, 57, 107 and so on up to 2957.
    checkRows(7, 50);
  }

  void closeDismisses() {
    BrowserScreen s(store_.get(), readerOf({IRealNotInstalled{}}));
    // The click goes to the middle of the button's text. The dialog reports it with its dismiss
    // signal, which the surrounding QML counts.
    s.click(s.textItem("Close"));
    QCOMPARE(s.dismissals(), 1);
  }

  void aPlaylistImportShowsProgressThenItsResultOneImportAtATime() {
    QThreadPool pool;
    // With a single thread, one blocked job is enough to hold up all the store's work.
    pool.setMaxThreadCount(1);
    auto store = lib_->store({}, &pool);
    BrowserScreen s(store.get(), fixtureReader());
    QVERIFY(waitUntil([&] { return s.item("libraryContent"); }));
    s.choose("Gigs");
    {
      // Holds the pool until the end of this block, so the import can't get past its start and the
      // running state can be checked without a race.
      PoolGate gate(pool);
      s.clickImport("playlistImport");
      // The task shows zero counts as soon as it starts, before the store has done anything.
      QCOMPARE(s.status("playlistImport"), QStringLiteral("Importing… 0 / 0"));
      QVERIFY(!s.enabled("playlistImport"));
      QVERIFY(!s.enabled("importAll"));  // one import at a time
      QCOMPARE(s.status("importAll"), QString());
      QVERIFY(s.save("ireal-importing.png"));
      // Another playlist starts with its own button, usable once the import is over.
      s.choose("Practice");
      // The new playlist has a cell of its own with no status, but its button is disabled because
      // the gate is still busy with the import of "Gigs".
      QCOMPARE(s.status("playlistImport"), QString());
      QVERIFY(!s.enabled("playlistImport"));
      s.choose("Gigs");
      // Coming back to "Gigs" makes another new cell; the status of the running import does not
      // return with it.
      QCOMPARE(s.status("playlistImport"), QString());
    }
    QVERIFY(waitUntil([&] { return s.enabled("importAll") && s.enabled("playlistImport"); }));
    QCOMPARE(s.status("playlistImport"), QString());  // the earlier cell is gone
    s.clickImport("playlistImport");
    QVERIFY(waitUntil([&] { return s.status("playlistImport").startsWith("Added"); }));
    // Both songs are already there, so the import begun in the block above ran to its end although
    // its cell had been replaced.
    QCOMPARE(s.status("playlistImport"),
             QStringLiteral("Added 0 songs (2 already in your library), 1 playlist."));
    QVERIFY(s.enabled("playlistImport"));
    // Lets the store's last jobs finish before the store and the pool, both local to this test,
    // are destroyed.
    pool.waitForDone();
  }

  void aPlaylistImportReportsWhatItAdded() {
    BrowserScreen s(store_.get(), fixtureReader());
    QVERIFY(waitUntil([&] { return s.item("libraryContent"); }));
    s.choose("Gigs");
    s.clickImport("playlistImport");
    QVERIFY(waitUntil([&] { return s.status("playlistImport").startsWith("Added"); }));
    // "Gigs" holds two songs, both with music, and its playlist is new to the library.
    QCOMPARE(s.status("playlistImport"), QStringLiteral("Added 2 songs, 1 playlist."));
    QVERIFY(s.save("ireal-imported-playlist.png"));
  }

  void importAllImportsEverythingAndAgainFindsItThere() {
    BrowserScreen s(store_.get(), fixtureReader());
    QVERIFY(waitUntil([&] { return s.item("libraryContent"); }));
    s.clickImport("importAll");
    QVERIFY(waitUntil([&] { return s.status("importAll").startsWith("Added"); }));
    // Three of the four songs have music; "Empty" is the unreadable one. Both playlists count,
    // "Practice" too, although it has no songs.
    QCOMPARE(s.status("importAll"), QStringLiteral("Added 3 songs (1 unreadable), 2 playlists."));
    QVERIFY(s.enabled("importAll"));
    QVERIFY(s.save("ireal-imported-all.png"));
    s.clickImport("importAll");
    // Waits for "already" because the first result also begins with "Added".
    QVERIFY(waitUntil([&] { return s.status("importAll").contains("already"); }));
    // The sentence gives playlists found again and playlists created as one number, so it still
    // says 2.
    QCOMPARE(s.status("importAll"),
             QStringLiteral("Added 0 songs (3 already in your library, 1 unreadable), 2 playlists."));
  }

  // A link separates its fields with "=": such titles, composers and styles are
  // written with U+FF1D in its place, and the songs are added, not unreadable. A key
  // holding "=" reads back as no key, so that song stays out.
  void songsWithEqualsInTheirTitleComposerOrStyleAreImported() {
    BrowserScreen s(store_.get(), equalsReader());
    QVERIFY(waitUntil([&] { return s.item("libraryContent"); }));
    s.clickImport("importAll");
    QVERIFY(waitUntil([&] { return s.status("importAll").startsWith("Added"); }));
    QCOMPARE(s.status("importAll"), QStringLiteral("Added 2 songs (1 unreadable), 1 playlist."));
    // The store answers asynchronously: the object returned here may have no value yet, hence the
    // wait.
    auto songs = store_->songs();
    QVERIFY(waitUntil([&] { return songs->hasValue(); }));
    // The library lists "A" before "E", whereas the playlist further down keeps the order of iReal
    // Pro, with "E" first.
    QCOMPARE(library::testing::titles(songs->value()),
             (std::vector<std::string>{"A\uFF1DB\uFF1DC", "E\uFF1DMC2"}));
    for (const library::SongPtr& song : songs->value()) {
      // Each link reads back as the row the library lists.
      const auto back = core::IReal::parsePlaylist(song->url);
      QCOMPARE(back.size(), std::size_t(1));
      QVERIFY(*library::songRowOf(back[0]) == *song);
    }
    // iReal Pro's row has "Lee Ann", surname first; the library holds the name the other way
    // round. "Smith=Jones" is a single word, so there is nothing to swap.
    QCOMPARE(songs->value()[0]->composer, std::optional<std::string>("Ann Lee"));
    QCOMPARE(songs->value()[0]->style, std::optional<std::string>("Bossa\uFF1DNova"));
    QCOMPARE(songs->value()[1]->composer, std::optional<std::string>("Smith\uFF1DJones"));
    auto playlists = store_->playlists();
    QVERIFY(waitUntil([&] { return playlists->hasValue(); }));
    QCOMPARE(playlists->value().size(), std::size_t(1));
    auto members = store_->songsIn(playlists->value()[0].id);
    QVERIFY(waitUntil([&] { return members->hasValue(); }));
    QCOMPARE(library::testing::titles(members->value()),
             (std::vector<std::string>{"E\uFF1DMC2", "A\uFF1DB\uFF1DC"}));
    // Imported again, both are found in the library.
    s.clickImport("importAll");
    QVERIFY(waitUntil([&] { return s.status("importAll").contains("already"); }));
    QCOMPARE(s.status("importAll"),
             QStringLiteral("Added 0 songs (2 already in your library, 1 unreadable), 1 playlist."));
  }

  void importAllOfAnEmptyLibraryIsDone() {
    // A default outcome of this kind holds a library without songs or playlists, which still
    // counts as available.
    BrowserScreen s(store_.get(), readerOf({IRealAvailable{}}));
    QVERIFY(waitUntil([&] { return s.item("libraryContent"); }));
    QCOMPARE(s.countLine(), QStringLiteral("0 songs"));
    // Without playlists the menu holds only "All songs".
    s.click("playlistPicker");
    QVERIFY(waitUntil([&] { return s.item("pick:All songs"); }));
    // "All songs" is an entry of the menu itself and not one of the playlist names.
    QCOMPARE(s.model()->content()->playlistNames(), QStringList{});
    s.click("pick:All songs");
    QVERIFY(!s.item("playlistImport"));
    // An import with nothing to do must still reach its result, or the button would stay disabled.
    s.clickImport("importAll");
    QVERIFY(waitUntil([&] { return s.status("importAll") == "Added 0 songs."; }));
  }

  void aFailedImportShowsItsMessageAndTheButtonWorksAgain() {
    testing::SpyStore spy(*store_);
    // The first write of songs fails with "disk full"; 0, set further down, lets them all through.
    // The spy is declared before the screen, so it outlives the model that uses it.
    spy.failUpsertNumber = 1;
    BrowserScreen s(&spy, fixtureReader());
    QVERIFY(waitUntil([&] { return s.item("libraryContent"); }));
    s.clickImport("importAll");
    QVERIFY(waitUntil([&] { return s.status("importAll").startsWith("Import failed"); }));
    QCOMPARE(s.status("importAll"), QStringLiteral("Import failed: disk full"));
    // A failure has to free the gate just as a success does.
    QVERIFY(s.enabled("importAll"));
    QVERIFY(s.save("ireal-import-failed.png"));
    spy.failUpsertNumber = 0;
    s.clickImport("importAll");
    QVERIFY(waitUntil([&] { return s.status("importAll").startsWith("Added"); }));
    // All three readable songs count as new, so the failed attempt has left none of them in the
    // library.
    QCOMPARE(s.status("importAll"), QStringLiteral("Added 3 songs (1 unreadable), 2 playlists."));
  }

  void withoutAStoreNoImportCanBeClickedAndAStoreGivenLaterImports() {
    // Reading and listing need no store, so the content appears; importing does need one.
    BrowserScreen s(nullptr, fixtureReader());
    QVERIFY(waitUntil([&] { return s.item("libraryContent"); }));
    s.choose("Gigs");
    QVERIFY(!s.enabled("playlistImport"));
    QVERIFY(!s.enabled("importAll"));
    QVERIFY(s.save("ireal-no-store.png"));
    // The model passes the store on to its content and signals the change before it returns, so
    // both buttons can be checked at once.
    s.setStore(store_.get());
    QVERIFY(s.enabled("playlistImport"));
    QVERIFY(s.enabled("importAll"));
    s.clickImport("playlistImport");
    QVERIFY(waitUntil([&] { return s.status("playlistImport").startsWith("Added"); }));
    QCOMPARE(s.status("playlistImport"), QStringLiteral("Added 2 songs, 1 playlist."));
  }

  void aTaskRunAgainAndAgainIsReleasedOnceEachTimeAndHoldsNoMoreConnections() {
    ImportGate gate;
    CountedTask task;
    // Receivers the task has before its first run are the baseline that each run must return to.
    const int ended = task.receiversOf(SIGNAL(ended()));
    const int destroyed = task.receiversOf(SIGNAL(destroyed(QObject*)));
    QSignalSpy busy(&gate, &ImportGate::busyChanged);
    auto library = std::make_shared<const core::IRealLibrary>();
    for (int run = 1; run <= 3; ++run) {
      // The library is empty: the point is the start and end of a run, not what it imports.
      QVERIFY(gate.run(task, store_.get(), library, std::nullopt));
      QVERIFY(waitUntil([&] { return !task.running(); }));
      QVERIFY(!gate.busy());
      // Two signals a run, one when the gate becomes busy and one when it is free. After the third
      // run the count is 6; a connection left over from an earlier run could add more.
      QCOMPARE(busy.count(), 2 * run);
      QCOMPARE(task.receiversOf(SIGNAL(ended())), ended);
      QCOMPARE(task.receiversOf(SIGNAL(destroyed(QObject*))), destroyed);
    }
  }

  void closingDuringAnImportStopsItAndReopeningStartsAfresh() {
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    auto store = lib_->store({}, &pool);
    testing::SpyStore spy(*store);
    int reads = 0;
    auto reader = fixtureReader();
    auto counted = [&reads, reader] {
      ++reads;
      return reader();
    };
    {
      PoolGate gate(pool);
      // Declared after the gate and so destroyed before it: the dialog and its task go while the
      // store's work is still held up, and the pool runs on after that.
      BrowserScreen s(&spy, counted);
      QVERIFY(waitUntil([&] { return s.item("libraryContent"); }));
      s.clickImport("importAll");
      QCOMPARE(s.status("importAll"), QStringLiteral("Importing… 0 / 0"));
    }
    pool.waitForDone();
    // Gives the event loop time to deliver what the finished store work has posted, so that a
    // leftover step of the import would show.
    QTest::qWait(20);
    QCOMPARE(spy.playlistsCreated, 0);  // it went no further than the store call under way
    BrowserScreen again(&spy, counted);
    QVERIFY(waitUntil([&] { return again.item("libraryContent"); }));
    // One read for each screen: the second dialog has a new model, which reads for itself and
    // knows nothing of the stopped import.
    QCOMPARE(reads, 2);
    QCOMPARE(again.status("importAll"), QString());
    QVERIFY(again.enabled("importAll"));
  }
};

}  // namespace
}  // namespace pindrake::app::ireal

PINDRAKE_QT_TEST(pindrake::app::ireal::IRealBrowserTest)
#include "ireal_browser_test.moc"
