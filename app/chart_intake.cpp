#include "app/chart_intake.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPromise>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringDecoder>
#include <QtCore/QThreadPool>

#include <exception>
#include <iterator>
#include <memory>
#include <utility>

#include "app/library/library_store.h"
#include "core/chart/ireal.h"

namespace pindrake::app {

IncomingContent& IncomingContent::instance() {
  static IncomingContent* content = new IncomingContent;  // lives as long as the process
  return *content;
}

bool IncomingContent::push(const QString& text) {
  queue_.push_back(text);
  emit arrived();
  return true;
}

std::optional<QString> IncomingContent::take() {
  if (queue_.empty()) return std::nullopt;
  QString text = std::move(queue_.front());
  queue_.pop_front();
  return text;
}

TextFile readTextFile(const QString& path) {
  const QFileInfo info(path);
  if (info.isDir()) return {std::nullopt, QStringLiteral("it is a folder")};
  if (!info.exists()) return {std::nullopt, QStringLiteral("no such file")};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (file.error() == QFileDevice::PermissionsError || !info.isReadable()) {
      return {std::nullopt, QStringLiteral("permission denied")};
    }
    return {std::nullopt, file.errorString()};
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return {std::nullopt, file.errorString()};
  QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decode(bytes);
  if (decode.hasError()) return {std::nullopt, QStringLiteral("not UTF-8 text")};
  return {std::move(text), QString()};
}

std::string linkText(const QString& text) {
  // The reader strips only a lower-case scheme; written otherwise ("IREALB://", as some
  // pages and mail programs do), it would end up in the first song's title.
  static const QRegularExpression scheme(QStringLiteral("irealb(ook)?://"),
                                         QRegularExpression::CaseInsensitiveOption);
  QString lowered = text;
  for (auto it = scheme.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    lowered.replace(m.capturedStart(), m.capturedLength(), m.captured().toLower());
  }
  return lowered.toStdString();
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
    intake.charts += static_cast<int32_t>(batch.size());
    if (intake.storeError.isEmpty()) {
      try {
        QFuture<int32_t> written = store.upsert(batch);
        written.waitForFinished();
        if (written.isCanceled()) return;
        intake.stored += static_cast<int32_t>(batch.size());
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

QFuture<Intake> openIRealContent(const QString& text, library::LibraryStore& store) {
  auto promise = std::make_shared<QPromise<Intake>>();
  QFuture<Intake> future = promise->future();
  promise->start();
  // The text is made ready for the reader on the worker too: it may run to megabytes.
  intakePool().start([promise, text = QString(text), &store]() mutable {
    try {
      if (!promise->isCanceled()) runIntake(*promise, linkText(std::exchange(text, QString())), store);
    } catch (...) {
      promise->setException(std::current_exception());
    }
    promise->finish();
  });
  return future;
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
