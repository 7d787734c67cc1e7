// The application's background task pool: worker threads for command work
// that must not hold up the window's thread. The threads start on first use.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sash {

class TaskPool {
 public:
  explicit TaskPool(std::size_t workers = default_workers());
  ~TaskPool();  // finishes the queued tasks, then joins
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  void post(std::function<void()> task);
  std::size_t started_workers() const;

  static std::size_t default_workers();

 private:
  void work();

  const std::size_t size_;
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
  std::vector<std::thread> workers_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace sash
