/*
 * Keeps a song library in a database and serves it as live lists and asynchronous operations.
 * SqliteLibraryStore hands its work to a thread pool through runOn and returns a future; each task
 * holds the shared Core, so it can finish after the store is gone. A live view owns a LiveRunner,
 * which runs the view's query on the pool when the driver reports a commit and queues the rows to
 * the view's thread. Song rows pass through one RowCache, so unchanged songs keep their pointers
 * and lists compare cheaply. Changes that read before they write do both inside one driver
 * transaction.
 */
#include "app/library/library_store.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QPromise>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "app/library/db/library_driver.h"
#include "app/library/db/pindrake_db.h"
#include "core/chart/ireal.h"

namespace pindrake::app::library {

using core::IRealChart;
using db::LibraryDriver;
using db::PindrakeDbQueries;
using db::SongColumns;

std::string Playlist::toString() const {
  return "Playlist(id=" + id + ", name=" + name + ", sortIndex=" + std::to_string(sortIndex) + ")";
}

// The four-iterator form also compares the lengths, so a list that is a prefix of another is not
// equal to it. Equal pointers settle most of an unchanged list without touching the fields; two
// null entries count as equal, a null and a row do not.
bool sameSongs(const SongList& a, const SongList& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SongPtr& x, const SongPtr& y) {
    return x == y || (x && y && *x == *y);
  });
}

namespace {

std::optional<std::string> copyOf(std::optional<std::string_view> t) {
  return t ? std::optional<std::string>(*t) : std::nullopt;
}

// Absent and empty text are different values here: nullopt against "" is false. The presence test
// comes first, so `*b` is read only when both hold text.
bool sameText(const std::optional<std::string>& a, std::optional<std::string_view> b) {
  return a.has_value() == b.has_value() && (!a || *a == *b);
}

// Narrows the stored 64-bit tempo by clamping, where a plain cast could wrap to an unrelated
// number: 3000000000 becomes 2147483647.
std::optional<int32_t> tempoOf(std::optional<int64_t> t) {
  if (!t) return std::nullopt;
  return static_cast<int32_t>(std::clamp<int64_t>(*t, INT32_MIN, INT32_MAX));
}

// Compares a kept row with what the database gives now, after the same conversions `row` applies
// when it builds one. If the two differed, for example in the tempo's clamping, a row with an
// out-of-range tempo would never match itself and would be made anew on each read.
bool sameRow(const SongRow& r, const db::SongListingView& v) {
  return r.url == v.url && r.title == v.title && sameText(r.composer, v.composer) &&
         sameText(r.style, v.style) && r.key == v.key && r.minor == (v.minor != 0) && r.tempo == tempoOf(v.tempo);
}

// The rows handed out, by their link's hash: a row read again unchanged is the very one
// handed out before, so every view shares it (one copy of each link in memory), a run
// over an unchanged library copies nothing, and a list compares row by row at pointer
// speed. Two links of one hash share nothing.
class RowCache {
 public:
  // The rows of one listing, made under the cache's lock as `read` gives them.
  SongList rows(const std::function<void(const std::function<void(const db::SongListingView&)>&)>& read,
                std::vector<int64_t>* places = nullptr) {
    SongList out;
    // Held for the whole read, so listings from several pool threads take turns here. The mutex is
    // not recursive: `read` must not call back into `rows`.
    std::lock_guard<std::mutex> lock(mutex_);
    read([&](const db::SongListingView& v) {
      out.push_back(row(v));
      // Filled in step with `out`, so index i in both belongs to the same song.
      if (places) places->push_back(v.place);
    });
    return out;
  }

 private:
  // Returns the row already handed out when its fields still match, else makes a new one and puts
  // it in the slot. A kept row is never altered, since views on other threads may be reading it;
  // after a retitling, old lists go on showing the old row until they take their next delivery.
  SongPtr row(const db::SongListingView& v) {
    // `operator[]` creates an empty slot for a new hash. The slot is weak, so the cache alone
    // keeps no row alive. When two links share a hash, `sameRow` fails on the url and the later
    // row takes the slot, while holders of the earlier one keep it.
    std::weak_ptr<const SongRow>& slot = rows_[std::hash<std::string_view>()(v.url)];
    if (SongPtr kept = slot.lock(); kept && sameRow(*kept, v)) return kept;
    SongPtr made = std::make_shared<const SongRow>(SongRow{std::string(v.url), std::string(v.title),
                                                           copyOf(v.composer), copyOf(v.style),
                                                           std::string(v.key), v.minor != 0, tempoOf(v.tempo)});
    slot = made;
    // The slot must be filled before this: an empty one counts as expired, and the sweep would
    // erase it while `slot` still refers to it. Sweeping only after more rows were made than there
    // are slots spreads the cost: with 1000 slots, the 1001st row made since the last sweep starts
    // one, and a first load of distinct songs starts none.
    if (++sinceSweep_ > rows_.size()) sweep();
    return made;
  }

  // Drops the slots of rows no view holds any more.
  void sweep() {
    for (auto it = rows_.begin(); it != rows_.end();) it = it->second.expired() ? rows_.erase(it) : std::next(it);
    sinceSweep_ = 0;
  }

  std::mutex mutex_;
  std::unordered_map<std::size_t, std::weak_ptr<const SongRow>> rows_;
  std::size_t sinceSweep_ = 0;
};

// Every live song, by title (ASCII case ignored, as the library orders them), then link.
SongList liveSongs(const PindrakeDbQueries& q, RowCache& cache) {
  SongList rows = cache.rows([&](const auto& f) { q.readLiveSongListings(f); });
  // The link breaks ties between titles equal but for case, such as "Blue" and "blue". This gives
  // a fixed order, so a run over unchanged songs yields the same sequence and `sameSongs` finds no
  // change.
  std::sort(rows.begin(), rows.end(), [](const SongPtr& a, const SongPtr& b) {
    const int c = db::compareNoCase(a->title, b->title);
    return c != 0 ? c < 0 : a->url < b->url;
  });
  return rows;
}

// A playlist's live songs in its order.
SongList playlistSongs(const PindrakeDbQueries& q, RowCache& cache, const std::string& id) {
  std::vector<int64_t> places;
  SongList rows = cache.rows([&](const auto& f) { q.readPlaylistSongListings(id, f); }, &places);
  std::vector<std::size_t> order(rows.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return places[a] < places[b]; });
  SongList sorted;
  sorted.reserve(rows.size());
  for (std::size_t i : order) sorted.push_back(std::move(rows[i]));
  return sorted;
}

}  // namespace

// Built outside the RowCache, so it is not the pointer a view holds for the same song; compare by
// fields. It maps the chart's details as `columnsOf` does for the table, and the two have to stay
// in step for such a row to equal the listed one.
SongPtr songRowOf(const core::IRealChart& chart) {
  const core::ChartMeta& m = chart.meta;
  return std::make_shared<const SongRow>(
      SongRow{chart.url, m.title, m.composer, m.style, m.key, m.minor, m.tempo});
}

// What the store, its pool tasks and its views share. It is held by shared_ptr, and tasks capture
// it in place of the store, which may be destroyed while they wait or run. Members are built in
// the order they are declared, so `driver` has to stand before `queries`, which is constructed
// from it.
struct SqliteLibraryStore::Core {
  Core(const std::string& path, Options o)
      : dispatcher(o.dispatcher ? o.dispatcher : libraryDispatcher()),
        clock(o.clock ? std::move(o.clock) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); })),
        parse(o.parse ? std::move(o.parse) : Parse([](const std::string& url) -> std::optional<IRealChart> {
          std::vector<IRealChart> charts = core::IReal::parsePlaylist(url);
          if (charts.empty()) return std::nullopt;
          return std::move(charts.front());
        })),
        driver(path, db::pindrakeDbSchema()),
        queries(driver),
        cache(o.cacheCapacity) {
    // Set in the body, when all members exist, as the callback uses `ownerMutex` and `owner`.
    // Until setOwner has run, a reload finds no owner and is not announced.
    driver.setReloadListener([this] { tellOwnerOfReload(); });
  }

  void setOwner(SqliteLibraryStore* store) {
    std::lock_guard<std::mutex> lock(ownerMutex);
    owner = store;
  }

  // On the pool: the owner says so on its own thread, unless it is gone by then.
  void tellOwnerOfReload() {
    // Held across the posting, so the store's destructor, which needs this mutex to clear `owner`,
    // cannot get past that step while the pointer is in use. A call already queued when the store
    // dies is dropped by Qt with its receiver.
    std::lock_guard<std::mutex> lock(ownerMutex);
    if (!owner) return;
    QMetaObject::invokeMethod(
        owner, [store = owner] { emit store->fileReloaded(); }, Qt::QueuedConnection);
  }

  ChartPtr rehydrate(const std::string& url) {
    return cache.get(url, [&]() -> ChartPtr {
      try {
        std::optional<IRealChart> chart = parse(url);
        if (!chart) return nullptr;
        return std::make_shared<const IRealChart>(std::move(*chart));
      } catch (...) {
        return nullptr;  // a link that cannot be read is no chart
      }
    });
  }

  // The result can be shorter than `urls`, so its indices do not match theirs once a link was
  // skipped.
  ChartList rehydrateAll(const std::vector<std::string>& urls) {
    ChartList charts;
    charts.reserve(urls.size());
    for (const std::string& url : urls) {
      if (ChartPtr c = rehydrate(url)) charts.push_back(std::move(c));
    }
    return charts;
  }

  QThreadPool* dispatcher;
  Clock clock;
  Parse parse;
  LibraryDriver driver;
  PindrakeDbQueries queries;
  ParseCache cache;
  RowCache rows;
  std::mutex ownerMutex;
  SqliteLibraryStore* owner = nullptr;  // guarded by ownerMutex; null once the store goes
};

// The shared state of one live view: its query, the pool it runs on, and the hand-over
// of rows to the view's thread. A run that finishes while another delivery is still
// waiting replaces that delivery's rows, so the view takes only the latest.
struct LiveRunner : std::enable_shared_from_this<LiveRunner> {
  // `tables` holds views, not copies, so the text behind the names has to outlive the runner.
  LiveRunner(std::shared_ptr<SqliteLibraryStore::Core> c, std::vector<std::string_view> t,
             std::function<std::any()> q)
      : core(std::move(c)), tables(std::move(t)), query(std::move(q)) {}

  // Call it once, on a runner already owned by a shared_ptr, since weak_from_this gives an empty
  // pointer otherwise. The receiver is set before anything can trigger a run, and the listener is
  // added before the first run, so a commit between the two steps is not missed.
  void begin(LiveView* view) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      receiver = view;
    }
    // A strong pointer here would close a ring: the runner holds the core, the core its driver,
    // the driver this listener. None of them would then be freed.
    std::weak_ptr<LiveRunner> weak = weak_from_this();
    listener = core->driver.addListener(tables, [weak] {
      if (auto self = weak.lock()) self->trigger();
    });
    trigger();
  }

  // Starts a pool task unless one is running; in that case it only sets `again`. Three commits
  // during one run therefore cause a single further run, which reads the effect of all three.
  void trigger() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (stopped) return;
      if (running) {
        again = true;
        return;
      }
      running = true;
    }
    core->dispatcher->start([self = shared_from_this()] { self->runLoop(); });
  }

  void runLoop() {
    for (;;) {
      std::any rows;
      std::optional<QString> error;
      try {
        // Runs without the mutex, so `trigger` and `stop` do not wait for the database. An
        // exception must not leave the pool task, so it is turned into the view's failure message.
        rows = query();
      } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
      } catch (...) {
        error = QStringLiteral("The library could not be read");
      }
      std::lock_guard<std::mutex> lock(mutex);
      if (stopped) {
        running = false;
        return;
      }
      if (error) {
        failure = *error;
        // Ends the runner: later triggers return at once. Rows of an earlier run still waiting in
        // `latest` stay there and are delivered ahead of the failure.
        stopped = true;
      } else {
        latest = std::move(rows);
      }
      // At most one delivery is queued at a time; a later run just swaps the rows it will pick up.
      // Posting under the mutex keeps `receiver` valid, since the view's destructor has to take
      // the same mutex in `stop` before it can go on.
      if (!posted) {
        posted = true;
        QMetaObject::invokeMethod(receiver, [self = shared_from_this()] { self->deliver(); },
                                  Qt::QueuedConnection);
      }
      // A commit during the run may have come too late for the query, so it runs again. `again` is
      // checked and `running` cleared under one lock: a trigger either lands before this and is
      // seen, or comes after and starts a new task.
      if (!error && again) {
        again = false;
        continue;
      }
      running = false;
      return;
    }
  }

  // On the view's thread.
  void deliver() {
    std::any rows;
    std::optional<QString> error;
    LiveView* view;
    {
      std::lock_guard<std::mutex> lock(mutex);
      // Cleared before the rows are taken, under the same lock, so a run that ends after this
      // point posts a delivery of its own.
      posted = false;
      view = receiver;
      rows = std::move(latest);
      // A moved-from std::any may still report a value; the reset makes sure that a delivery
      // carrying only a failure hands over no rows.
      latest.reset();
      error = failure;
    }
    // From here the mutex is free, so a slow receiver of the view's signals does not hold up a run
    // on the pool.
    if (!view) return;
    if (rows.has_value()) view->deliver(std::move(rows));
    if (error) view->fail(*error);
  }

  // Does not wait for a run in progress. That run finds `stopped` when it takes the mutex and
  // discards its rows, and the pool task's own reference keeps the runner alive until then.
  void stop() {
    core->driver.removeListener(listener);
    std::lock_guard<std::mutex> lock(mutex);
    stopped = true;
    receiver = nullptr;
  }

  std::shared_ptr<SqliteLibraryStore::Core> core;
  std::vector<std::string_view> tables;
  std::function<std::any()> query;
  LibraryDriver::ListenerId listener = 0;

  std::mutex mutex;
  LiveView* receiver = nullptr;
  bool running = false;
  bool again = false;
  bool posted = false;
  bool stopped = false;
  std::any latest;
  std::optional<QString> failure;
};

LiveView::~LiveView() {
  if (runner_) runner_->stop();
}

void LiveView::start(std::shared_ptr<LiveRunner> runner) {
  runner_ = std::move(runner);
  runner_->begin(this);
}

void LiveView::deliver(std::any rows) {
  // An empty first list equals the initial value, so `apply` may report no change; `first` still
  // gets changed() out, which tells a waiting receiver that the library was read and is empty.
  const bool first = !hasValue_;
  hasValue_ = true;
  if (apply(std::move(rows)) || first) emit changed();
}

void LiveView::fail(const QString& message) {
  // The runner keeps its failure text and passes it with each later delivery, so this lets the
  // signal out only once.
  if (!failure_.isEmpty()) return;
  failure_ = message;
  emit failed(message);
}

bool SongsView::apply(std::any rows) {
  // The cast needs the exact type the view's query wrapped, here SongList; another type throws
  // std::bad_any_cast. The same holds for PlaylistsView and its vector of Playlist.
  auto songs = std::any_cast<SongList>(std::move(rows));
  if (hasValue() && sameSongs(songs, value_)) return false;
  value_ = std::move(songs);
  return true;
}

bool PlaylistsView::apply(std::any rows) {
  auto list = std::any_cast<std::vector<Playlist>>(std::move(rows));
  if (list == value_) return false;
  value_ = std::move(list);
  return true;
}

LibraryStore::~LibraryStore() = default;

// `then` alone would give a future of a future, finished as soon as the addition was handed over;
// `unwrap` makes the next step wait for the addition itself. The steps capture `this`, so the
// store has to live until the chain ends. With no links the result is already finished.
QFuture<void> LibraryStore::addAllToPlaylist(std::string playlistId, std::vector<std::string> urls) {
  // Each addition starts when the one before has finished; a failure skips the rest.
  QFuture<void> chain = QtFuture::makeReadyFuture();
  for (std::string& url : urls) {
    chain = chain
                .then(QtFuture::Launch::Sync,
                      [this, playlistId, url = std::move(url)] { return addToPlaylist(playlistId, url); })
                .unwrap();
  }
  return chain;
}

namespace {

// Runs `body` on the pool and hands its result or its exception to the future. A
// future cancelled before the body starts keeps it from running.
template <class F>
auto runOn(QThreadPool* pool, F body) -> QFuture<std::invoke_result_t<F>> {
  using R = std::invoke_result_t<F>;
  auto promise = std::make_shared<QPromise<R>>();
  QFuture<R> future = promise->future();
  promise->start();
  pool->start([promise, body = std::move(body)]() mutable {
    if (!promise->isCanceled()) {
      try {
        if constexpr (std::is_void_v<R>) {
          body();
        } else {
          promise->addResult(body());
        }
      } catch (...) {
        promise->setException(std::current_exception());
      }
    }
    promise->finish();
  });
  return future;
}

// Absent details stay absent in the columns: a chart without a tempo leaves `tempo` unset, which
// is not the same as 0.
SongColumns columnsOf(const IRealChart& chart) {
  const core::ChartMeta& m = chart.meta;
  SongColumns c;
  c.title = m.title;
  c.composer = m.composer;
  c.style = m.style;
  c.key = m.key;
  c.minor = m.minor ? 1 : 0;
  if (m.tempo) c.tempo = *m.tempo;
  return c;
}

}  // namespace

SqliteLibraryStore::SqliteLibraryStore(const std::string& path, Options options)
    : core_(std::make_shared<Core>(path, std::move(options))) {
  core_->setOwner(this);
}

// Work still on the pool may outlive the store, and reload meanwhile.
SqliteLibraryStore::~SqliteLibraryStore() { core_->setOwner(nullptr); }

std::unique_ptr<SqliteLibraryStore> SqliteLibraryStore::open(Options options) {
  return std::make_unique<SqliteLibraryStore>(libraryDatabasePath(), std::move(options));
}

ChartList SqliteLibraryStore::rehydrateAll(const std::vector<std::string>& urls) const {
  return core_->rehydrateAll(urls);
}

const ParseCache& SqliteLibraryStore::cache() const { return core_->cache; }
LibraryDriver& SqliteLibraryStore::driver() const { return core_->driver; }

// The song views list what the song table holds; no link is read for them.
std::unique_ptr<SongsView> SqliteLibraryStore::songs() {
  std::shared_ptr<Core> core = core_;
  // The query captures the core and not the store, so a view stays usable after the store is
  // destroyed. The views' constructors are private to this class's friendship, which is why `new`
  // stands here and not make_unique.
  std::unique_ptr<SongsView> view(new SongsView());
  view->start(std::make_shared<LiveRunner>(
      core, PindrakeDbQueries::liveSongListingsQuery().tables,
      [core] { return std::any(liveSongs(core->queries, core->rows)); }));
  return view;
}

ChartPtr SqliteLibraryStore::chart(const std::string& url) { return core_->rehydrate(url); }

std::unique_ptr<PlaylistsView> SqliteLibraryStore::playlists() {
  std::shared_ptr<Core> core = core_;
  std::unique_ptr<PlaylistsView> view(new PlaylistsView());
  view->start(std::make_shared<LiveRunner>(core, PindrakeDbQueries::livePlaylistsQuery().tables, [core] {
    // Sorting is left to the query; the rows are kept in the order it returns them.
    return std::any(core->queries.livePlaylists<Playlist>(
        [](std::string id, std::string name, int64_t sortIndex) {
          return Playlist{std::move(id), std::move(name), sortIndex};
        }));
  }));
  return view;
}

std::unique_ptr<SongsView> SqliteLibraryStore::songsIn(const std::string& playlistId) {
  std::shared_ptr<Core> core = core_;
  std::unique_ptr<SongsView> view(new SongsView());
  view->start(std::make_shared<LiveRunner>(
      core, PindrakeDbQueries::playlistSongListingsQuery().tables, [core, playlistId] {
        return std::any(playlistSongs(core->queries, core->rows, playlistId));
      }));
  return view;
}

namespace {

// Adds the chart under its link, or revives the deleted song there; a live song stays as
// it is. Returns whether a row was inserted or revived.
bool addSong(const PindrakeDbQueries& q, const IRealChart& chart, int64_t now) {
  std::optional<db::SongState> state = q.songState(chart.url);
  if (!state) {
    q.insertSong(chart.url, columnsOf(chart), now);
    return true;
  }
  if (!state->deleted_at) return false;
  q.reviveSong(columnsOf(chart), now, chart.url);
  return true;
}

bool isLive(const PindrakeDbQueries& q, const std::string& url) {
  std::optional<db::SongState> state = q.songState(url);
  return state && !state->deleted_at;
}

// Moves the live song `oldUrl` to the chart's link, with its playlist places; a song
// already under that link takes the chart's listing.
void moveSong(const PindrakeDbQueries& q, const std::string& oldUrl, const IRealChart& chart, int64_t now) {
  const SongColumns columns = columnsOf(chart);
  // With an unchanged link the steps further down would end by deleting the very row just written.
  if (chart.url == oldUrl) {
    q.updateSong(columns, now, oldUrl);
    return;
  }
  std::optional<db::SongState> target = q.songState(chart.url);
  if (!target) {
    q.insertSong(chart.url, columns, now);
  } else if (target->deleted_at) {
    q.reviveSong(columns, now, chart.url);
  } else {
    q.updateSong(columns, now, chart.url);
  }
  // The order matters. A playlist holding both links would name the new one twice after the
  // rekeying, so collisions go first. The old row goes last, once the playlists point to the new
  // link, whose row was written above.
  q.dropRekeyCollisions(oldUrl, chart.url);
  q.rekeyPlaylistSongs(chart.url, oldUrl);
  q.deleteSongRow(oldUrl);
}

}  // namespace

QFuture<int32_t> SqliteLibraryStore::upsert(std::vector<IRealChart> charts) {
  return runOn(core_->dispatcher, [core = core_, charts = std::move(charts)] {
    int32_t count = 0;
    core->driver.transaction([&] {
      const int64_t now = core->clock();
      // The views point into `charts`, which the task owns for longer than this set lives.
      // Example: links A, A, B with A missing and B deleted give 2, as the second A is skipped
      // before any query.
      std::unordered_set<std::string_view> seen;
      for (const IRealChart& chart : charts) {
        if (seen.insert(chart.url).second && addSong(core->queries, chart, now)) ++count;
      }
    });
    return count;
  });
}

QFuture<bool> SqliteLibraryStore::replace(std::string oldUrl, IRealChart chart) {
  return runOn(core_->dispatcher, [core = core_, oldUrl = std::move(oldUrl), chart = std::move(chart)] {
    bool moved = false;
    core->driver.transaction([&] {
      moved = isLive(core->queries, oldUrl);
      if (moved) moveSong(core->queries, oldUrl, chart, core->clock());
    });
    return moved;
  });
}

// One transaction, so that no other program's write falls between the look at the old
// song and the write.
QFuture<std::string> SqliteLibraryStore::saveEdited(std::string oldUrl, IRealChart chart) {
  return runOn(core_->dispatcher, [core = core_, oldUrl = std::move(oldUrl), chart = std::move(chart)] {
    core->driver.transaction([&] {
      const int64_t now = core->clock();
      if (isLive(core->queries, oldUrl)) {
        moveSong(core->queries, oldUrl, chart, now);
      } else {
        addSong(core->queries, chart, now);
      }
    });
    // The link is returned in every case, also when a live song already stood under it and
    // `addSong` wrote nothing.
    return chart.url;
  });
}

QFuture<void> SqliteLibraryStore::remove(std::string url) {
  return runOn(core_->dispatcher, [core = core_, url = std::move(url)] {
    core->queries.softDeleteSong(core->clock(), url);
  });
}

QFuture<bool> SqliteLibraryStore::isEmpty() {
  return runOn(core_->dispatcher, [core = core_] { return core->queries.countAllSongs() == 0; });
}

QFuture<ChartPtr> SqliteLibraryStore::firstSong() {
  return runOn(core_->dispatcher, [core = core_] {
    ChartPtr first;
    // The callback returns true to stop, at the first link that yields a chart. A link that cannot
    // be read gives null and the search moves on, so the result is null only when no live song has
    // a readable link.
    core->queries.liveSongUrlsUntil([&](const std::string& url) { return (first = core->rehydrate(url)) != nullptr; });
    return first;
  });
}

QFuture<Playlist> SqliteLibraryStore::createPlaylist(std::string name) {
  return runOn(core_->dispatcher, [core = core_, name = std::move(name)] {
    Playlist p;
    core->driver.transaction([&] {
      p.id = randomUuid();
      p.name = name;
      // Read and used in one transaction, so that no other writer can take the same index in
      // between.
      p.sortIndex = core->queries.nextPlaylistIndex();
      core->queries.insertPlaylist(p.id, p.name, p.sortIndex, core->clock());
    });
    return p;
  });
}

QFuture<void> SqliteLibraryStore::renamePlaylist(std::string id, std::string name) {
  return runOn(core_->dispatcher, [core = core_, id = std::move(id), name = std::move(name)] {
    core->queries.renamePlaylist(name, core->clock(), id);
  });
}

QFuture<void> SqliteLibraryStore::deletePlaylist(std::string id) {
  return runOn(core_->dispatcher, [core = core_, id = std::move(id)] {
    core->queries.softDeletePlaylist(core->clock(), id);
  });
}

QFuture<void> SqliteLibraryStore::addToPlaylist(std::string playlistId, std::string url) {
  return runOn(core_->dispatcher, [core = core_, playlistId = std::move(playlistId), url = std::move(url)] {
    core->driver.transaction([&] {
      const PindrakeDbQueries& q = core->queries;
      // Both checks share the transaction with the insertion, so neither the playlist nor the song
      // can be deleted between the check and the write.
      if (q.isLivePlaylist(playlistId) == 0) return;
      std::optional<db::SongState> state = q.songState(url);
      if (!state || state->deleted_at) return;
      q.addPlaylistSong(playlistId, url, q.nextPlaylistSongIndex(playlistId));
      q.touchPlaylist(core->clock(), playlistId);
    });
  });
}

QFuture<void> SqliteLibraryStore::addAllToPlaylist(std::string playlistId, std::vector<std::string> urls) {
  return runOn(core_->dispatcher, [core = core_, playlistId = std::move(playlistId), urls = std::move(urls)] {
    core->driver.transaction([&] {
      const PindrakeDbQueries& q = core->queries;
      if (q.isLivePlaylist(playlistId) == 0) return;
      // The next place is found once and counted on: finding it again per song would
      // read the whole playlist each time.
      int64_t next = q.nextPlaylistSongIndex(playlistId);
      bool added = false;
      for (const std::string& url : urls) {
        std::optional<db::SongState> state = q.songState(url);
        if (!state || state->deleted_at) continue;
        // Each insertion moves the place on by one: starting at 5, a new song, one already there
        // and another new one use 5, 6 and 6, leaving no gap.
        next += q.addPlaylistSong(playlistId, url, next);  // 0 for a song already there
        added = true;
      }
      if (added) q.touchPlaylist(core->clock(), playlistId);
    });
  });
}

QFuture<void> SqliteLibraryStore::removeFromPlaylist(std::string playlistId, std::string url) {
  return runOn(core_->dispatcher, [core = core_, playlistId = std::move(playlistId), url = std::move(url)] {
    core->driver.transaction([&] {
      core->queries.removePlaylistSong(playlistId, url);
      core->queries.touchPlaylist(core->clock(), playlistId);
    });
  });
}

namespace {

// Puts the song at the index `targetOf` gives for the playlist's visible songs (in a
// list without the song), and numbers the hidden members after them. Nothing changes
// when the song is not visible there or `targetOf` gives none.
template <class TargetOf>
void placeInPlaylist(SqliteLibraryStore::Core& core, const std::string& playlistId, const std::string& url,
                     TargetOf targetOf) {
  core.driver.transaction([&] {
    const PindrakeDbQueries& q = core.queries;
    const std::vector<std::string> visible = q.playlistSongUrls(playlistId);
    if (std::find(visible.begin(), visible.end(), url) == visible.end()) return;
    const std::optional<int64_t> target = targetOf(visible);
    if (!target) return;
    std::vector<std::string> order;
    for (const std::string& u : visible) {
      if (u != url) order.push_back(u);
    }
    // The clamp keeps the iterator within the list: with two other songs, a target of 9 becomes 2,
    // the end, and -1 becomes 0.
    order.insert(order.begin() + std::clamp<int64_t>(*target, 0, static_cast<int64_t>(order.size())), url);
    const std::unordered_set<std::string> shown(visible.begin(), visible.end());
    for (std::string& member : q.playlistMembers(playlistId)) {
      if (!shown.count(member)) order.push_back(std::move(member));
    }
    // Renumbers all members from 0 without gaps. Visible A, B, C with hidden H, moving C to 0,
    // gives C 0, A 1, B 2, H 3.
    for (size_t i = 0; i < order.size(); ++i) {
      q.setPlaylistSongIndex(static_cast<int64_t>(i), playlistId, order[i]);
    }
    q.touchPlaylist(core.clock(), playlistId);
  });
}

}  // namespace

QFuture<void> SqliteLibraryStore::moveInPlaylist(std::string playlistId, std::string url,
                                                 int32_t toIndex) {
  return runOn(core_->dispatcher,
               [core = core_, playlistId = std::move(playlistId), url = std::move(url), toIndex] {
    placeInPlaylist(*core, playlistId, url,
                    [toIndex](const std::vector<std::string>&) { return std::optional<int64_t>(toIndex); });
  });
}

QFuture<void> SqliteLibraryStore::moveNextTo(std::string playlistId, std::string url,
                                             std::string neighbourUrl) {
  return runOn(core_->dispatcher, [core = core_, playlistId = std::move(playlistId), url = std::move(url),
                                   neighbourUrl = std::move(neighbourUrl)] {
    // The neighbour's index among all visible songs is the place that puts the song just
    // before a neighbour above it and just after one below it.
    placeInPlaylist(*core, playlistId, url, [&](const std::vector<std::string>& visible) -> std::optional<int64_t> {
      // Take A, B, C, D. Moving D to B gives index 1, and inserting there in A, B, C makes A, D,
      // B, C. Moving A to C gives index 2, and in B, C, D that makes B, C, A, D.
      const auto at = std::find(visible.begin(), visible.end(), neighbourUrl);
      if (at == visible.end()) return std::nullopt;
      return at - visible.begin();
    });
  });
}

QFuture<bool> LibraryStore::checkFile() { return QtFuture::makeReadyFuture(false); }

QFuture<bool> SqliteLibraryStore::checkFile() {
  return runOn(core_->dispatcher, [core = core_] { return core->driver.reloadIfReplaced(); });
}

QThreadPool* libraryDispatcher() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool();  // lives as long as the process
    // At least two threads, so that on a single-core machine one long task does not hold up all
    // the others.
    p->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
    return p;
  }();
  return pool;
}

void drainLibraryWork(QThreadPool& pool) {
  // Clearing first limits the wait to work already running; the other way round, the whole queue
  // would be worked off.
  pool.clear();
  pool.waitForDone();
}

void drainLibraryWork() { drainLibraryWork(*libraryDispatcher()); }

std::string libraryDatabasePath() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) throw std::runtime_error("No Application Support directory");
  const QString folder = base + QStringLiteral("/Pindrake");
  QDir().mkpath(folder);  // a folder that cannot be made shows when the file cannot be opened
  return (folder + QStringLiteral("/library.db")).toStdString();
}

std::string randomUuid() {
  quint32 words[4];
  QRandomGenerator::system()->generate(std::begin(words), std::end(words));
  uint8_t b[16];
  std::memcpy(b, words, sizeof b);
  // Sets the version and variant bits and keeps the rest random: 0xAB becomes 0x4B here, and 0x12
  // becomes 0x92 in the next line. The text's third group thus starts with 4 and its fourth with
  // 8, 9, a or b.
  b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);
  static constexpr char HEX[] = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < 16; ++i) {
    // Dashes before bytes 4, 6, 8 and 10 split the 32 digits into groups of 8, 4, 4, 4 and 12.
    if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
    s += HEX[b[i] >> 4];
    s += HEX[b[i] & 0x0F];
  }
  return s;
}

}  // namespace pindrake::app::library
