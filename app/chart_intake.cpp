#include "app/chart_intake.h"

#include <QtCore/QFile>
#include <QtCore/QPromise>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QThreadPool>
#include <QtCore/QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <string_view>
#include <utility>

#include "app/library/library_store.h"
#include "core/chart/ireal.h"
#include "core/chart/text.h"

namespace pindrake::app {

IncomingContent& IncomingContent::instance() {
  static IncomingContent* content = new IncomingContent;  // lives as long as the process
  return *content;
}

bool IncomingContent::push(std::string utf8) {
  queue_.push_back(std::move(utf8));
  emit arrived();
  return true;
}

std::optional<std::string> IncomingContent::take() {
  if (queue_.empty()) return std::nullopt;
  std::string text = std::move(queue_.front());
  queue_.pop_front();
  return text;
}

namespace {

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The reason of a failed stat or open.
QString reasonOf(int error) {
  // A name longer than a path can be names no file either (a whole text of links).
  if (error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG) return QStringLiteral("no such file");
  if (error == EACCES || error == EPERM) return QStringLiteral("permission denied");
  return systemReason(error);
}

// The reason a file of this kind and size is not read; empty for a text file.
QString reasonOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return QStringLiteral("it is a folder");
  if (!S_ISREG(st.st_mode)) return QStringLiteral("it is not a file");
  if (st.st_size > MAX_TEXT_BYTES) return QStringLiteral("larger than %1 MB").arg(MAX_TEXT_BYTES >> 20);
  return {};
}

}  // namespace

QString unreadableReason(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return reasonOf(errno);
  if (QString why = reasonOf(st); !why.isEmpty()) return why;
  if (::access(QFile::encodeName(path).constData(), R_OK) != 0) return reasonOf(errno);
  return {};
}

QString unreadableMessage(const QString& path, const QString& reason) {
  return QStringLiteral("%1 could not be read: %2").arg(path, reason);
}

TextFile readTextFile(const QString& path) {
  if (QString why = unreadableReason(path); !why.isEmpty()) return {std::nullopt, why};
  // Without waiting: if a FIFO took the file's place since, the open does not hang.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {std::nullopt, reasonOf(errno)};
  const auto closeFile = qScopeGuard([fd] { ::close(fd); });
  // What was opened is checked again: the path may name something else by now.
  struct stat st {};
  if (::fstat(fd, &st) != 0) return {std::nullopt, reasonOf(errno)};
  if (QString why = reasonOf(st); !why.isEmpty()) return {std::nullopt, why};
  // Read to its end, never past the limit, should the file grow while it is read.
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (static_cast<qint64>(got) > MAX_TEXT_BYTES) {
        return {std::nullopt, QStringLiteral("larger than %1 MB").arg(MAX_TEXT_BYTES >> 20)};
      }
      bytes.resize(std::min<std::size_t>(got + (1 << 16), static_cast<std::size_t>(MAX_TEXT_BYTES) + 1));
    }
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {std::nullopt, systemReason(errno)};
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  if (!core::text::isValidUtf8(bytes)) return {std::nullopt, QStringLiteral("not UTF-8 text")};
  // A byte order mark says only that the text is UTF-8.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
  return {std::move(bytes), QString()};
}

StartupText startupText(const QString& argument) {
  // A file manager hands a local file over as a file:// URL.
  if (argument.startsWith(QLatin1String("file://"), Qt::CaseInsensitive)) {
    if (const QUrl url(argument); url.isLocalFile()) return startupText(url.toLocalFile());
  }
  static const QRegularExpression link(QStringLiteral("irealb(ook)?://"),
                                       QRegularExpression::CaseInsensitiveOption);
  // A file is read even when its name starts like a link ("irealb-set.txt").
  const QString why = unreadableReason(argument);
  if (why == QLatin1String("no such file") && argument.contains(link)) return {argument, {}, {}};
  if (!why.isEmpty()) return {{}, {}, unreadableMessage(argument, why)};
  return {{}, argument, {}};
}

void lowerLinkSchemes(std::string& utf8) {
  // At each "://", the letters before it, when they spell either scheme.
  static constexpr std::string_view SCHEMES[] = {"irealbook", "irealb"};
  for (std::size_t at = utf8.find("://"); at != std::string::npos; at = utf8.find("://", at + 3)) {
    for (std::string_view scheme : SCHEMES) {
      if (at < scheme.size()) continue;
      const std::size_t from = at - scheme.size();
      bool same = true;
      for (std::size_t i = 0; i < scheme.size() && same; ++i) {
        same = (utf8[from + i] | 0x20) == scheme[i];
      }
      if (!same) continue;
      for (std::size_t i = 0; i < scheme.size(); ++i) utf8[from + i] = scheme[i];
      break;
    }
  }
}

std::string linkText(const QString& text) {
  std::string utf8 = text.toStdString();
  lowerLinkSchemes(utf8);
  return utf8;
}

namespace {

// Charts stored in one transaction: few enough that a commit, and the views' reading
// of it, stays short; many enough that a large text needs few of them.
constexpr std::size_t BATCH = 500;

QThreadPool& intakePool() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool;  // lives as long as the process
    p->setMaxThreadCount(2);
    return p;
  }();
  return *pool;
}

// The song records of every link of the text; the text itself is let go first.
std::vector<std::string> recordsOf(std::string text) {
  const std::vector<std::string> links = core::IReal::links(text);
  text = std::string();
  std::vector<std::string> records;
  for (const std::string& link : links) {
    std::vector<std::string> more = core::IReal::playlistRecords(link);
    records.insert(records.end(), std::make_move_iterator(more.begin()),
                   std::make_move_iterator(more.end()));
  }
  return records;
}

void runIntake(QPromise<Intake>& promise, std::string text, library::LibraryStore& store) {
  std::vector<std::string> records = recordsOf(std::move(text));
  // The charts that read, a batch at a time; the records go as they are read.
  Intake intake;
  std::vector<core::IRealChart> batch;
  std::size_t next = 0;
  const auto readBatch = [&] {
    batch.clear();
    while (next < records.size() && batch.size() < BATCH) {
      if (auto chart = core::IReal::parseSong(records[next])) batch.push_back(std::move(*chart));
      records[next++] = std::string();
    }
  };
  readBatch();
  if (batch.empty()) throw core::ChartNotFound();
  intake.first = batch.front();
  promise.setProgressRange(0, static_cast<int>(records.size()));
  while (!batch.empty()) {
    const auto size = static_cast<int32_t>(batch.size());
    intake.charts += size;
    if (intake.storeError.isEmpty()) {
      try {
        // Handed over whole: a chart of a huge link is not held twice meanwhile.
        QFuture<int32_t> written = store.upsert(std::exchange(batch, {}));
        written.waitForFinished();
        if (written.isCanceled()) return;
        intake.stored += size;
      } catch (const std::exception& e) {
        intake.storeError = QString::fromUtf8(e.what());
      }
    }
    if (promise.isCanceled()) return;
    promise.setProgressValue(static_cast<int>(next));
    readBatch();
  }
  promise.addResult(std::move(intake));
}

}  // namespace

namespace {

// Runs the intake of the text `source` gives, on the intake pool: the text is read
// there too, since it may run to megabytes.
QFuture<Intake> startIntake(std::function<std::string()> source, library::LibraryStore& store) {
  auto promise = std::make_shared<QPromise<Intake>>();
  QFuture<Intake> future = promise->future();
  promise->start();
  intakePool().start([promise, source = std::move(source), &store]() mutable {
    try {
      if (!promise->isCanceled()) {
        std::string text = std::exchange(source, {})();
        lowerLinkSchemes(text);
        runIntake(*promise, std::move(text), store);
      }
    } catch (...) {
      promise->setException(std::current_exception());
    }
    promise->finish();
  });
  return future;
}

}  // namespace

QFuture<Intake> openIRealContent(const QString& text, library::LibraryStore& store) {
  return startIntake([text] { return text.toStdString(); }, store);
}

QFuture<Intake> openIRealContent(std::string utf8, library::LibraryStore& store) {
  return startIntake([text = std::make_shared<std::string>(std::move(utf8))] { return std::move(*text); },
                     store);
}

QFuture<Intake> openIRealFile(const QString& path, library::LibraryStore& store) {
  return startIntake(
      [path] {
        TextFile file = readTextFile(path);
        if (!file.text) throw TextNotReadable(unreadableMessage(path, file.reason).toStdString());
        return std::move(*file.text);
      },
      store);
}

QString storeFailureText(const Intake& intake) {
  if (intake.storeError.isEmpty()) return {};
  if (intake.stored == 0) {
    return QStringLiteral("The songs could not be added to the song library: %1").arg(intake.storeError);
  }
  return QStringLiteral("Only %1 of the %2 songs could be added to the song library: %3")
      .arg(intake.stored)
      .arg(intake.charts)
      .arg(intake.storeError);
}

QString intakeProgressText(int done, int total) {
  if (total <= 0) return QStringLiteral("Importing\u2026");
  return QStringLiteral("Importing\u2026 %1 / %2").arg(done).arg(total);
}

void drainIntakeWork() { intakePool().waitForDone(); }

std::optional<core::IRealChart> demo(const std::string& title, const std::string& style,
                                     const std::string& key, const std::string& music) {
  return core::IReal::parseSong(title + "=Demo==" + style + "=" + key + "==" + music + "=0=0");
}

const std::vector<core::IRealChart>& demoCharts() {
  static const std::vector<core::IRealChart> charts = [] {
    struct Record {
      const char* title;
      const char* style;
      const char* key;
      std::string music;
    };
    const Record records[] = {
        {"Blues in F", "Medium Swing", "F",
         "{*AT44F7   |Bb7   |F7   |C-7 F7 |Bb7   |Bo7   |F7   |D7b9   |G-7   |C7   |F7 D7 |G-7 C7 }"},
        {"Rhythm Changes in Bb", "Up Tempo Swing", "Bb",
         "{*AT44Bb6 G-7 |C-7 F7 |D-7 G7 |C-7 F7 |F-7 Bb7 |Eb7 Eo7 |N1D-7 G7 |C-7 F7 }" +
             std::string(24, ' ') +
             "|N2C-7 F7 |Bb6   ][*BD7   |x   |G7   |x   |C7   |x   |F7   |C-7 F7 ][*ABb6 G-7 "
             "|C-7 F7 |D-7 G7 |C-7 F7 |F-7 Bb7 |Eb7 Eo7 |C-7 F7 |Bb6   Z"},
        {"Minor Two-Five Study", "Bossa Nova", "C-",
         "[*AT44C-^7   |C-7   |Dh7   |G7b9   |C-7   |F7   |Dh7   |G7alt   ][*BEb^7   |Ab^7   "
         "|Dh7   |G7b9   |C-6   |Ab7#11   |Dh7 G7b9 |C-6   Z"},
        {"Waltz for Practice", "Jazz Waltz", "Bb",
         "[*AT34Bb^7   |G-7   |C-7   |F7   |D-7   |G7   |C-7   |F7sus F7 ][*BEb^7   |Eo7   "
         "|Bb^7/F   |G7#5   |C-7   |F7   |Bb6   |x   Z"},
        {"Form Tour", "Medium Swing", "C",
         "[*AT44SC^7   |A-7   |D-7   |G7   ][*BE-7   |A7   |D-7   |QG7   ][*CF^7   |Bb7   "
         "|E-7 A7 |D-7 G7<D.S. al Coda> ][QD-7 G7 |C^7   |x   |C^7   Z"},
    };
    std::vector<core::IRealChart> out;
    for (const Record& r : records) {
      if (auto chart = demo(r.title, r.style, r.key, r.music)) out.push_back(std::move(*chart));
    }
    return out;
  }();
  return charts;
}

}  // namespace pindrake::app
