// One thread that runs the jobs posted to it one at a time, in the order posted: the
// synth renders its notes there, ahead of the clock, so that the thread that schedules
// them does not.
//
//   RenderWorker worker;
//   worker.post([=] { place(render(note)); });
//   worker.finish();   // returns once every job posted so far has run
//
// Jobs not yet begun can be dropped; the one running always runs to its end.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace pindrake::ui::player {

class RenderWorker {
 public:
  RenderWorker();
  // Drops the jobs not yet begun and waits for the running one.
  ~RenderWorker();
  RenderWorker(const RenderWorker&) = delete;
  RenderWorker& operator=(const RenderWorker&) = delete;

  void post(std::function<void()> job);
  // Waits until every job posted before the call has run (or was dropped).
  void finish();
  // Drops the jobs not yet begun.
  void drop();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;   // a job came, or the worker is to end
  std::condition_variable idle_;   // the queue ran empty
  std::deque<std::function<void()>> jobs_;  // guarded by mutex_
  bool busy_ = false;                       // guarded by mutex_: a job is running
  bool ending_ = false;                     // guarded by mutex_
  std::thread thread_;  // last: starts once the rest is made
};

}  // namespace pindrake::ui::player
