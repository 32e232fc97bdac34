#include <QtTest/QTest>

#include <cstdint>
#include <thread>
#include <vector>

#include "chart-ui/player/spsc_queue.h"
#include "testing/qt/qt_test.h"

namespace pindrake::ui::player {

class SpscQueueTest : public QObject {
  Q_OBJECT
 private slots:
  // First in, first out, up to the capacity and round the ring many times.
  void keepsOrderAndCapacity() {
    SpscQueue<int, 4> q;
    int out = -1;
    QVERIFY(!q.pop(out));
    int next = 0, expect = 0;
    for (int round = 0; round < 10; ++round) {
      while (!q.full()) {
        int v = next;
        QVERIFY(q.push(std::move(v)));
        ++next;
      }
      int refused = 99;
      QVERIFY(!q.push(std::move(refused)));
      QCOMPARE(refused, 99);  // kept by the caller
      for (int k = 0; k < 3; ++k) {
        QVERIFY(q.pop(out));
        QCOMPARE(out, expect++);
      }
    }
    while (q.pop(out)) QCOMPARE(out, expect++);
    QCOMPARE(expect, next);
  }

  // A value refused by a full queue keeps its storage, and one taken out leaves its slot
  // empty, so that neither side frees.
  void movesWithoutCopying() {
    SpscQueue<std::vector<float>, 2> q;
    std::vector<float> a(100, 1.0f), b(100, 2.0f), c(100, 3.0f);
    const float* pa = a.data();
    QVERIFY(q.push(std::move(a)));
    QVERIFY(q.push(std::move(b)));
    QVERIFY(!q.push(std::move(c)));
    QCOMPARE(c.size(), std::size_t(100));
    std::vector<float> out;
    QVERIFY(q.pop(out));
    QCOMPARE(out.data(), pa);
  }

  // One thread pushes, another pops, at full speed: every value arrives once, in order.
  void twoThreadsLoseNothing() {
    constexpr uint32_t COUNT = 200000;
    SpscQueue<std::vector<uint32_t>, 64> q;
    std::thread producer([&q] {
      for (uint32_t i = 0; i < COUNT; ++i) {
        std::vector<uint32_t> v{i, ~i};
        while (!q.push(std::move(v))) std::this_thread::yield();
      }
    });
    uint32_t expect = 0;
    bool ordered = true;
    std::vector<uint32_t> v;
    while (expect < COUNT) {
      if (!q.pop(v)) {
        std::this_thread::yield();
        continue;
      }
      ordered = ordered && v.size() == 2 && v[0] == expect && v[1] == ~expect;
      ++expect;
    }
    producer.join();
    QVERIFY(ordered);
    QVERIFY(!q.pop(v));
  }
};

}  // namespace pindrake::ui::player

PINDRAKE_QT_TEST(pindrake::ui::player::SpscQueueTest)
#include "spsc_queue_test.moc"
