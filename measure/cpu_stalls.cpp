// Measures how late the machine itself wakes a real-time thread: one thread per CPU it
// may run on (taskset decides), at the highest SCHED_FIFO priority, sleeping to the next
// millisecond and noting how late each wake-up comes. Inside one operating system
// nothing keeps such a thread waiting longer than a few microseconds; what comes later
// is time the CPU did not run this system at all (a virtual machine's CPU left waiting
// by its host). The band's audio callback is woken the same way every 11.6 ms, so these
// figures bound what its longest run and the sound server can show on the machine, and
// are read beside bench/band_sound's: run both under the same load, e.g.
//
//   taskset -c 0,1 build/measure/cpu_stalls 300
//   taskset -c 0,1 build/bench/band_sound play 300
//
// Without real-time rights it measures ordinary scheduling instead, and says so.
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "testing/qt/measure_report.h"

namespace {

constexpr double PERIOD_SEC = 0.001;
// Lateness counted from here on: a few wake-ups' worth of ordinary timer slack.
constexpr double LIMITS_MS[] = {0.5, 1.0, 5.0, 20.0};

double seconds(const timespec& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9; }

timespec plus(timespec t, double sec) {
  t.tv_nsec += static_cast<long>(sec * 1e9);
  while (t.tv_nsec >= 1000000000) {
    t.tv_nsec -= 1000000000;
    ++t.tv_sec;
  }
  return t;
}

struct Lateness {
  int cpu = 0;
  bool realtime = false;
  long wakeUps = 0;
  long over[std::size(LIMITS_MS)] = {};
  double longestMs = 0;
};

Lateness watch(int cpu, double forSec) {
  Lateness l;
  l.cpu = cpu;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  pthread_setaffinity_np(pthread_self(), sizeof set, &set);
  sched_param p{};
  p.sched_priority = sched_get_priority_max(SCHED_FIFO);
  l.realtime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &p) == 0;
  timespec next;
  clock_gettime(CLOCK_MONOTONIC, &next);
  const double end = seconds(next) + forSec;
  while (seconds(next) < end) {
    next = plus(next, PERIOD_SEC);
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    timespec woke;
    clock_gettime(CLOCK_MONOTONIC, &woke);
    const double lateMs = (seconds(woke) - seconds(next)) * 1e3;
    ++l.wakeUps;
    l.longestMs = std::max(l.longestMs, lateMs);
    for (std::size_t i = 0; i < std::size(LIMITS_MS); ++i) l.over[i] += lateMs > LIMITS_MS[i];
    // After a long wait the next wake-up is a period from now, not a burst of them.
    if (lateMs > PERIOD_SEC * 1e3) next = woke;
  }
  return l;
}

}  // namespace

int main(int argc, char** argv) {
  const double forSec = argc > 1 ? std::atof(argv[1]) : 60;
  cpu_set_t allowed;
  sched_getaffinity(0, sizeof allowed, &allowed);
  std::vector<int> cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c) {
    if (CPU_ISSET(c, &allowed)) cpus.push_back(c);
  }
  std::vector<Lateness> found(cpus.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < cpus.size(); ++i) {
    threads.emplace_back([&found, &cpus, i, forSec] { found[i] = watch(cpus[i], forSec); });
  }
  for (std::thread& t : threads) t.join();

  pindrake::testing::MeasureReport report;
  report.say("wake-ups every %.0f ms for %.0f s on %zu CPUs%s\n", PERIOD_SEC * 1e3, forSec, cpus.size(),
             found.empty() || found[0].realtime ? " at real-time priority"
                                                 : " (no real-time rights: ordinary scheduling)");
  double longest = 0;
  long over1 = 0;
  for (const Lateness& l : found) {
    report.say("  cpu %d: %ld wake-ups, longest %.3f ms late; later than 0.5/1/5/20 ms: %ld %ld %ld %ld\n", l.cpu,
               l.wakeUps, l.longestMs, l.over[0], l.over[1], l.over[2], l.over[3]);
    longest = std::max(longest, l.longestMs);
    over1 += l.over[1];
  }
  report.figure("cpu_stall_longest", longest, "ms");
  report.figure("cpu_stalls_over_1ms", static_cast<double>(over1), "count");
  report.printFigures();
  return 0;
}
