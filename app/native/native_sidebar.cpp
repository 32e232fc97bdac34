/*
 * Shows the song library as a searchable tree in a pane and passes the chart of a picked song to a
 * callback. The store's lists arrive through Feed, whose callback leads to rebuildIfReady; typing
 * in the search field ends there too, so both kinds of change redraw the tree the same way. Picks
 * run the other way, from the tree's selection through the store to onPick_. install has to come
 * first: follow and toggle do nothing until the split exists, and no songs are listed before
 * follow.
 */
#include "app/native/native_sidebar.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include <map>
#include <utility>
#include <vector>

#include "app/library/library_store.h"
#include "app/library/song_search.h"
#include "app/native/overlay_split.h"
#include "app/native/sidebar_model.h"

namespace pindrake::app::native {

using library::SongList;
using library::Playlist;
using library::SongsView;

// The store's live lists as the outline needs them: every song, and every playlist with
// its songs. The playlists' member lists are collected anew for each new playlist list,
// and count only once each has delivered.
class NativeSidebar::Feed : public QObject {
 public:
  Feed(library::LibraryStore& store, std::function<void()> changed)
      : store_(store), changed_(std::move(changed)), songs_(store.songs()), playlists_(store.playlists()) {
    connect(songs_.get(), &library::LiveView::changed, this, [this] { changed_(); });
    connect(playlists_.get(), &library::LiveView::changed, this, [this] { playlistsChanged(); });
  }

  // songs() and contents() are to be read only while this holds; changed_ can also fire earlier,
  // when the songs arrive before the playlists' members.
  bool ready() const { return songs_->hasValue() && contentsReady_; }
  const SongList& songs() const { return songs_->value(); }
  const PlaylistContents& contents() const { return contents_; }

 private:
  // Dropping the old views also drops their connections, so a late delivery for an earlier
  // playlist list cannot count towards the new one.
  void playlistsChanged() {
    members_.clear();
    contentsReady_ = false;
    for (const Playlist& playlist : playlists_->value()) {
      std::unique_ptr<SongsView> view = store_.songsIn(playlist.id);
      connect(view.get(), &library::LiveView::changed, this, [this] { membersChanged(); });
      members_.emplace_back(playlist, std::move(view));
    }
    // With no playlists no member view would ever report, and the feed would stay unready, hiding
    // the songs too.
    if (members_.empty()) {
      contents_.clear();
      contentsReady_ = true;
      changed_();
    }
  }

  // With three playlists, the deliveries that leave a view without a value return early; the one
  // that completes the set publishes all three. After that, a change in one playlist collects
  // every list again, in playlist order.
  void membersChanged() {
    for (const auto& [playlist, view] : members_) {
      if (!view->hasValue()) return;
    }
    contents_.clear();
    for (const auto& [playlist, view] : members_) contents_.emplace_back(playlist, view->value());
    contentsReady_ = true;
    changed_();
  }

  library::LibraryStore& store_;
  std::function<void()> changed_;
  std::unique_ptr<SongsView> songs_;
  std::unique_ptr<library::PlaylistsView> playlists_;
  std::vector<std::pair<Playlist, std::unique_ptr<SongsView>>> members_;
  // The last complete set; it is replaced whole, never filled in part by part.
  PlaylistContents contents_;
  bool contentsReady_ = false;
};

NativeSidebar::NativeSidebar(library::LibraryStore& store, std::function<void(const core::IRealChart&)> onPick,
                             std::function<void(double)> onWidthChange, QObject* parent)
    : QObject(parent),
      store_(store),
      onPick_(std::move(onPick)),
      onWidthChange_(std::move(onWidthChange)),
      model_(new SidebarModel(this)) {
  pane_ = new QWidget;
  pane_->setObjectName(QStringLiteral("pane"));
  pane_->setAutoFillBackground(true);
  pane_->setMinimumWidth(MIN_WIDTH);
  pane_->setMaximumWidth(MAX_WIDTH);
  QPalette palette = pane_->palette();
  // A factor of 104 divides the brightness by 1.04, so a value of 240 becomes about 230.
  palette.setColor(QPalette::Window, palette.color(QPalette::Window).darker(104));
  pane_->setPalette(palette);

  searchField_ = new QLineEdit;
  searchField_->setObjectName(QStringLiteral("searchField"));
  searchField_->setPlaceholderText(QStringLiteral("Search"));
  connect(searchField_, &QLineEdit::textChanged, this, &NativeSidebar::searchChanged);

  outline_ = new QTreeView;
  outline_->setObjectName(QStringLiteral("outline"));
  outline_->setHeaderHidden(true);
  outline_->setFrameShape(QFrame::NoFrame);
  // The view measures one row and uses its height for all, which holds only while every row is
  // equally tall.
  outline_->setUniformRowHeights(true);
  outline_->setSelectionMode(QAbstractItemView::SingleSelection);
  outline_->setSelectionBehavior(QAbstractItemView::SelectRows);
  outline_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outline_->setTextElideMode(Qt::ElideRight);
  // The list leaves its background unpainted so that the pane's darker shade shows through.
  outline_->viewport()->setAutoFillBackground(false);
  outline_->setModel(model_);
  // Connected after setModel, because setting a model gives the view a new selection model.
  connect(outline_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &NativeSidebar::selectionChanged);
  outline_->installEventFilter(this);

  auto* field = new QVBoxLayout;
  field->setContentsMargins(10, 8, 10, 0);
  field->addWidget(searchField_);
  auto* column = new QVBoxLayout(pane_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  column->addLayout(field);
  column->addWidget(outline_, 1);
}

// The feed goes first, so no library change can rebuild a tree that is being deleted. Both widget
// pointers turn null if the window has already deleted them; a pane that was never installed has
// no parent and is deleted here.
NativeSidebar::~NativeSidebar() {
  feed_.reset();
  if (split_) {
    delete split_.data();
  } else if (pane_ && !pane_->parent()) {
    delete pane_.data();
  }
}

QWidget* NativeSidebar::pane() const { return pane_; }
QLineEdit* NativeSidebar::searchField() const { return searchField_; }
QTreeView* NativeSidebar::outline() const { return outline_; }
OverlaySplit* NativeSidebar::split() const { return split_; }

void NativeSidebar::install(QMainWindow& window, Follow follow) {
  QWidget* host = window.centralWidget();
  if (!host || split_) return;
  split_ = new OverlaySplit(pane_, host);
  connect(split_, &OverlaySplit::sidebarResized, this, &NativeSidebar::reportWidth);
  split_->show();
  const int initial = static_cast<int>(INITIAL_WIDTH);
  // In a split 1000 wide with a handle of 1, the pane gets 240 and the rest 759; a split narrower
  // than the pane leaves 0, not a negative size.
  split_->setSizes({initial, std::max(0, split_->width() - initial - split_->handleWidth())});
  reportWidth();
  if (follow == Follow::AT_INSTALL) this->follow();
}

void NativeSidebar::follow() {
  if (!split_ || feed_) return;
  // The clear button shows only over text. Its icon is looked up in the icon theme,
  // which takes several milliseconds: the program follows only once its window has drawn.
  searchField_->setClearButtonEnabled(true);
  feed_ = std::make_unique<Feed>(store_, [this] { rebuildIfReady(); });
}

void NativeSidebar::toggle() {
  if (!split_) return;
  // A pane collapsed by a drag counts as hidden: the toggle brings it back.
  const bool wasClosed = split_->sidebarClosed();
  // Uses the state read before this call, since hiding or showing the pane changes what
  // sidebarClosed() answers.
  pane_->setHidden(!wasClosed);
  if (wasClosed) {
    const int width = static_cast<int>(lastWidth_);
    split_->setSizes({width, std::max(0, split_->width() - width - split_->handleWidth())});
  }
  reportWidth();
}

void NativeSidebar::setScreenKeys(std::function<bool(const QKeyEvent&)> screenKeys) {
  screenKeys_ = std::move(screenKeys);
}

bool NativeSidebar::eventFilter(QObject* watched, QEvent* event) {
  if (watched != outline_ || event->type() != QEvent::KeyPress || !screenKeys_) return false;
  // True stops the event here, so the list does not also move on that key.
  return screenKeys_(*static_cast<QKeyEvent*>(event));
}

// While closed it reports 0 and leaves lastWidth_ alone, which is how toggle finds the width to
// return to. A pane of 240 with a handle of 1 reports 241 but remembers 240.
void NativeSidebar::reportWidth() {
  if (!split_) return;
  const double width = split_->sidebarClosed() ? 0 : pane_->width();
  if (width <= 0) {
    onWidthChange_(0);
    return;
  }
  lastWidth_ = width;
  onWidthChange_(width + split_->handleWidth());
}

void NativeSidebar::searchChanged() {
  const QString text = searchField_->text();
  if (text == query_) return;
  query_ = text;
  rebuildIfReady();
}

void NativeSidebar::rebuildIfReady() {
  if (!feed_ || !feed_->ready()) return;
  // The view forgets what was open when rows go; the groups and folders keep their
  // keys, so their state is carried over by key.
  std::map<QString, bool> open;
  for (const SidebarModel::Node* node : model_->containers()) {
    open[node->key] = outline_->isExpanded(model_->indexOf(node));
  }
  const SongInFolder before = selectedSong();
  // Held to the end of the method, so neither the rebuild nor the clearing below reaches
  // selectionChanged and loads a chart the user did not pick.
  const QSignalBlocker quiet(outline_->selectionModel());
  model_->rebuild(feed_->songs(), feed_->contents(), query_);
  // When the chosen song's row went, the view would choose a neighbour in its place,
  // unasked; nothing stays chosen instead.
  if (selectedSong() != before) outline_->selectionModel()->clear();
  const bool searching = !library::isBlank(query_);
  for (const SidebarModel::Node* node : model_->containers()) {
    const bool group = node->kind == SidebarModel::Kind::GROUP;
    const auto was = open.find(node->key);
    // Groups open on every rebuild, and a search opens all folders to show their matches.
    // Otherwise a folder opens only if its key was open before; a new playlist has no entry and
    // starts closed.
    if (group || searching || (was != open.end() && was->second)) {
      outline_->setExpanded(model_->indexOf(node), true);
    }
  }
}

// The parent is part of the answer because one song can be listed under several folders; the song
// alone would not tell those rows apart.
NativeSidebar::SongInFolder NativeSidebar::selectedSong() const {
  const QModelIndexList rows = outline_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return {};
  return {rows.front().parent().internalPointer(), SidebarModel::songAt(rows.front())};
}

void NativeSidebar::selectionChanged() {
  const QModelIndexList rows = outline_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return;
  // The chart is read from its link only now, when it is picked.
  if (const library::SongPtr song = SidebarModel::songAt(rows.front())) {
    // Rows without a song end before this, and a link that yields no chart leaves the callback
    // uncalled.
    if (library::ChartPtr chart = store_.chart(song->url)) onPick_(*chart);
  }
}

}  // namespace pindrake::app::native
