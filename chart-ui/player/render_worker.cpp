/*
 * Callers queue jobs under one mutex and run() takes them off on the worker's own thread; wake_
 * rouses that thread, idle_ rouses finish().
 */
#include "chart-ui/player/render_worker.h"

#include <utility>

namespace pindrake::ui::player {

RenderWorker::RenderWorker() : thread_([this] { run(); }) {}

RenderWorker::~RenderWorker() {
  {
    std::lock_guard guard(mutex_);
    ending_ = true;
    jobs_.clear();
  }
  wake_.notify_one();
  thread_.join();
}

void RenderWorker::post(std::function<void()> job) {
  {
    std::lock_guard guard(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void RenderWorker::finish() {
  std::unique_lock lock(mutex_);
  // An empty queue is not enough, as the last job may still be running; called from inside a job,
  // this would wait forever.
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void RenderWorker::drop() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard guard(mutex_);
    dropped.swap(jobs_);
  }
  idle_.notify_all();
  // The dropped jobs are freed here, outside the lock.
}

void RenderWorker::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
    if (ending_) return;
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();
    job();
    // Frees what the job captured before busy_ clears, so it is gone when finish() returns, and
    // outside the lock.
    job = nullptr;
    lock.lock();
    busy_ = false;
    if (jobs_.empty()) idle_.notify_all();
  }
}

}  // namespace pindrake::ui::player
