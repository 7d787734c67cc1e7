// The user's answers to the permission questions pages asked, per origin,
// kept in the profile folder so a page is asked once, not on every run.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sash/result.hpp"

namespace sash {

// `downloads`: a site's page may save several files without the user starting each.
enum class PermissionKind { notifications, geolocation, camera, microphone, downloads, clipboard_read };

// "notifications", "geolocation", "camera", "microphone", "downloads",
// "clipboard-read": the names in the file (those of navigator.permissions.query
// where it has one).
std::string_view permission_name(PermissionKind kind);
std::optional<PermissionKind> permission_kind(std::string_view name);

// The answers as a value, and the file format they are kept in:
//   {"version": 1, "origins": {"https://example.com": {"notifications": "allow", "camera": "deny"}}}
class PermissionAnswers {
 public:
  std::optional<bool> find(const std::string& origin, PermissionKind kind) const;
  void set(const std::string& origin, PermissionKind kind, bool allowed);
  // The origins whose answer for `kind` is `allowed`, in order.
  std::vector<std::string> origins(PermissionKind kind, bool allowed) const;
  bool empty() const { return answers_.empty(); }

  std::string to_json() const;
  // Reads what it can: an entry it does not understand (an unknown permission,
  // a value other than "allow" or "deny") is skipped and the rest kept. Text
  // that is not the format at all is an error.
  static Result<PermissionAnswers> from_json(std::string_view text);

 private:
  std::map<std::string, std::map<PermissionKind, bool>> answers_;
};

// The answers' file in the profile folder. Loading never fails: a missing file
// is no answers, and a file that cannot be read as answers is moved aside
// (to "<name>.corrupt") rather than overwritten, so nothing in it is lost.
// A file that is there but cannot be read just now (no access, an I/O error,
// not a file) is never written: its answers are unknown, not absent.
// Saving replaces the file atomically (a new file, synced, renamed over the old one).
class PermissionAnswerFile {
 public:
  explicit PermissionAnswerFile(std::filesystem::path path) : path_(std::move(path)) {}
  const std::filesystem::path& path() const { return path_; }
  PermissionAnswers load() const;
  // Reads the file again (another run may have written it), sets the answer
  // and writes the whole; an error, and nothing written, when the read fails.
  Result<void> remember(const std::string& origin, PermissionKind kind, bool allowed) const;

 private:
  Result<PermissionAnswers> read() const;

  std::filesystem::path path_;
};

}  // namespace sash
