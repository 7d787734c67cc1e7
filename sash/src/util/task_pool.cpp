/*
 * Runs posted tasks on at most size_ threads, started only as work arrives. post() queues a task
 * and work(), each thread's loop, takes them in the order posted, with the queue, idle count and
 * stop flag under mutex_.
 */
#include "sash/task_pool.hpp"

#include <algorithm>

namespace sash {

TaskPool::TaskPool(std::size_t workers) : size_(std::max<std::size_t>(workers, 1)) {}

TaskPool::~TaskPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (auto& worker : workers_) worker.join();
}

std::size_t TaskPool::default_workers() { return std::max(2u, std::thread::hardware_concurrency()); }

void TaskPool::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    // A worker more only when none is idle to take the task.
    if (idle_ < tasks_.size() && workers_.size() < size_) workers_.emplace_back([this] { work(); });
  }
  ready_.notify_one();
}

std::size_t TaskPool::started_workers() const {
  std::lock_guard lock(mutex_);
  return workers_.size();
}

void TaskPool::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      ++idle_;
      ready_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
      --idle_;
      // An empty queue here means stopping_ is set. Tasks still queued at shutdown are run first,
      // and the destructor's joins wait for them.
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();  // tasks report their own failures through their resolver
  }
}

}  // namespace sash
