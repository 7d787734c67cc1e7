// The link opener's hand-off to the desktop: the one place where an address or
// a file leaves this program for another one. Kept behind an interface so that
// tests can record what would be opened instead of starting programs.
//
// Every method takes the outside text as one value and must hand it on as one
// value: no shell, no command line assembled from it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "sash/result.hpp"

namespace sash::opener {

class Launcher {
 public:
  virtual ~Launcher() = default;

  // Opens an address with the desktop's default handler for its scheme.
  virtual Result<void> open_url(const std::string& url) = 0;
  // Opens a file or folder with the desktop's default handler for its type.
  virtual Result<void> open_path(const std::string& path) = 0;
  // Starts `program` with `argument` as its only argument.
  virtual Result<void> open_with(const std::string& program, const std::string& argument) = 0;
  // Asks the desktop's file manager to show `item` selected in its folder.
  virtual Result<void> show_item(const std::filesystem::path& item) = 0;
};

// The desktop's own hand-off. On Linux: GIO's default handlers, the
// FileManager1 D-Bus service, and programs started without a shell; on
// Windows: the shell's default handlers (ShellExecuteExW) and Explorer's
// selection (SHOpenFolderAndSelectItems). None of them waits for the started
// program. Safe to call from several threads at once.
std::shared_ptr<Launcher> desktop_launcher();

}  // namespace sash::opener
