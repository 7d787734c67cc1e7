// Makes a file unreadable for the test's duration, even when the tests run as
// root: the mode bits alone do not stop root, so the thread also lowers the
// capabilities that override them, and raises them again afterwards.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>

namespace sash {

class UnreadableFile {
 public:
  explicit UnreadableFile(std::filesystem::path path) : path_(std::move(path)) {
    mode_ = std::filesystem::status(path_).permissions();
    std::filesystem::permissions(path_, std::filesystem::perms::none);
    if (::geteuid() == 0 && ::syscall(SYS_capget, &header_, saved_) == 0) {
      __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
      lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
      lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
  }
  ~UnreadableFile() {
    if (lowered_) ::syscall(SYS_capset, &header_, saved_);
    std::filesystem::permissions(path_, mode_);
  }
  UnreadableFile(const UnreadableFile&) = delete;
  UnreadableFile& operator=(const UnreadableFile&) = delete;

 private:
  std::filesystem::path path_;
  std::filesystem::perms mode_{};
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool lowered_ = false;
};

}  // namespace sash
