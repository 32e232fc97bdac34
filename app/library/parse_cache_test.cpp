/*
 * Tests the cache through its public calls, with computations that count how often they run. They
 * cover a cached null, the order in which keys are evicted at full capacity, and recovery after a
 * computation throws.
 */
#include "app/library/parse_cache.h"

#include <QtTest/QTest>

#include <stdexcept>

#include "testing/qt/qt_test.h"

namespace pindrake::app::library {
namespace {

ChartPtr chartTitled(const std::string& title) {
  auto c = std::make_shared<core::IRealChart>();
  c->meta.title = title;
  return c;
}

class ParseCacheTest : public QObject {
  Q_OBJECT

 private slots:
  void aLinkIsReadOnceEvenWhenItGivesNoChart() {
    ParseCache cache(4);
    int reads = 0;
    auto none = [&]() -> ChartPtr { ++reads; return nullptr; };
    QVERIFY(!cache.get("irealb://bad", none));
    QVERIFY(!cache.get("irealb://bad", none));
    QCOMPARE(reads, 1);
    int good = 0;
    ChartPtr first = cache.get("irealb://good", [&] { ++good; return chartTitled("G"); });
    // Comparing the pointers shows that the second call returned the very same chart, not an equal
    // one.
    QCOMPARE(cache.get("irealb://good", [&] { ++good; return chartTitled("other"); }), first);
    QCOMPARE(good, 1);
  }

  void theLeastRecentlyUsedKeyGoesWhenANewKeyWouldExceedTheCapacity() {
    ParseCache cache(4096);
    for (int i = 0; i < 4096; ++i) cache.get(std::to_string(i), [] { return ChartPtr(); });
    cache.get("0", [] { return chartTitled("never read"); });  // a hit on a none entry
    // After the hit on "0" the order is 1, 2, ..., 4095, 0. Adding "new" makes 4097 entries, so
    // "1" is dropped and "2" becomes the oldest.
    cache.get("new", [] { return chartTitled("N"); });
    QCOMPARE(cache.size(), size_t(4096));
    const std::vector<std::string> keys = cache.keysByUse();
    QCOMPARE(keys.front(), std::string("2"));
    QCOMPARE(keys.back(), std::string("new"));
    QCOMPARE(keys[keys.size() - 2], std::string("0"));
    int reads = 0;
    // The evicted key has to be computed again.
    cache.get("1", [&] { ++reads; return ChartPtr(); });
    QCOMPARE(reads, 1);
  }

  void aFailingReadCachesNothingAndFreesTheLock() {
    ParseCache cache(2);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             cache.get("k", []() -> ChartPtr { throw std::runtime_error("boom"); }));
    QCOMPARE(cache.size(), size_t(0));
    // This call would block if the exception had left the mutex locked.
    QCOMPARE(cache.get("k", [] { return chartTitled("K"); })->meta.title, std::string("K"));
  }
};

}  // namespace
}  // namespace pindrake::app::library

PINDRAKE_QT_TEST(pindrake::app::library::ParseCacheTest)
#include "parse_cache_test.moc"
