/*
 * Keeps the allow or deny answers given per origin and permission kind, and stores them as
 * versioned JSON. In memory they are a map from origin to kind to bool, where a missing entry
 * means that no answer was given. Reading checks the shape of the whole document first, then skips
 * single entries it does not understand. Remembering an answer reads the file, changes one entry
 * and writes everything back, so earlier answers survive.
 */
#include "sash/browser/permission_answers.hpp"

#include <cerrno>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "browser/file_ops.hpp"

namespace sash {
namespace {

using nlohmann::json;

constexpr int kVersion = 1;

}  // namespace

// These names are the keys in the stored JSON; after renaming one, from_json would skip the
// answers stored under the old name.
std::string_view permission_name(PermissionKind kind) {
  switch (kind) {
    case PermissionKind::notifications: return "notifications";
    case PermissionKind::geolocation: return "geolocation";
    case PermissionKind::camera: return "camera";
    case PermissionKind::microphone: return "microphone";
    case PermissionKind::downloads: return "downloads";
    case PermissionKind::clipboard_read: return "clipboard-read";
  }
  return "";
}

std::optional<PermissionKind> permission_kind(std::string_view name) {
  // The list must hold the same kinds as the switch above. A kind left out here would still be
  // written by to_json but dropped when the file is read again.
  for (auto kind : {PermissionKind::notifications, PermissionKind::geolocation, PermissionKind::camera,
                    PermissionKind::microphone, PermissionKind::downloads, PermissionKind::clipboard_read})
    if (permission_name(kind) == name) return kind;
  return std::nullopt;
}

std::optional<bool> PermissionAnswers::find(const std::string& origin, PermissionKind kind) const {
  const auto site = answers_.find(origin);
  if (site == answers_.end()) return std::nullopt;
  const auto answer = site->second.find(kind);
  if (answer == site->second.end()) return std::nullopt;
  return answer->second;
}

void PermissionAnswers::set(const std::string& origin, PermissionKind kind, bool allowed) {
  // The origin is added on its first answer, and a later answer for the same pair replaces the
  // earlier one.
  answers_[origin][kind] = allowed;
}

std::vector<std::string> PermissionAnswers::origins(PermissionKind kind, bool allowed) const {
  std::vector<std::string> found;
  for (const auto& [origin, answers] : answers_)
    if (auto it = answers.find(kind); it != answers.end() && it->second == allowed) found.push_back(origin);
  return found;
}

std::string PermissionAnswers::to_json() const {
  json origins = json::object();
  for (const auto& [origin, answers] : answers_) {
    json entry = json::object();
    for (const auto& [kind, allowed] : answers) entry[std::string(permission_name(kind))] = allowed ? "allow" : "deny";
    origins[origin] = std::move(entry);
  }
  return json{{"version", kVersion}, {"origins", std::move(origins)}}.dump(2) + "\n";
}

Result<PermissionAnswers> PermissionAnswers::from_json(std::string_view text) {
  const json document = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded() || !document.is_object()) return fail("not a JSON object");
  const auto version = document.find("version");
  // The type is tested before the value is taken, so a version written as "1" or 1.0 is refused
  // and not converted.
  if (version == document.end() || !version->is_number_integer() || version->get<int>() != kVersion)
    return fail("not version " + std::to_string(kVersion) + " of the permission answers");
  const auto origins = document.find("origins");
  if (origins == document.end() || !origins->is_object()) return fail("no \"origins\" object");
  PermissionAnswers answers;
  for (const auto& [origin, entry] : origins->items()) {
    if (origin.empty() || !entry.is_object()) continue;
    for (const auto& [name, value] : entry.items()) {
      const auto kind = permission_kind(name);
      // A bad entry costs only itself: {"camera": "allow", "other": "deny"} keeps the camera
      // answer and drops the other.
      if (!kind || !value.is_string()) continue;
      const auto& answer = value.get_ref<const std::string&>();
      if (answer == "allow" || answer == "deny") answers.set(origin, *kind, answer == "allow");
    }
  }
  return answers;
}

Result<PermissionAnswers> PermissionAnswerFile::read() const {
  std::error_code ec;
  const auto status = std::filesystem::status(path_, ec);
  // This test comes before the one on ec, because the library may set ec for a missing file too,
  // and a missing file simply means no answers yet.
  if (status.type() == std::filesystem::file_type::not_found) return PermissionAnswers{};
  if (ec) return fail("cannot read " + path_.string() + ": " + files::os_error_text(ec));
  if (!std::filesystem::is_regular_file(status)) return fail("cannot read " + path_.string() + ": not a file");
  // The stream does not promise to set errno, so it is cleared first to keep an old error out of
  // the message; EIO stands in when it stays zero.
  errno = 0;
  std::ifstream in(path_, std::ios::binary);
  if (!in) {
    const std::error_code error(errno ? errno : EIO, std::generic_category());
    return fail("cannot read " + path_.string() + ": " + files::os_error_text(error));
  }
  std::ostringstream text;
  text << in.rdbuf();  // an empty file sets failbit here and is read as damaged below
  auto answers = PermissionAnswers::from_json(text.str());
  if (answers) return std::move(*answers);
  // Keep what the file held for a person to look at (never over an earlier
  // kept copy); the next answer starts a new file.
  for (unsigned n = 0; n < 100; ++n) {
    const std::string aside = path_.string() + ".corrupt" + (n ? "." + std::to_string(n) : "");
    // Only a taken name leads to the next one: .corrupt, then .corrupt.1, up to .corrupt.99.
    // Success ends the loop, and so does any other error, which another name would not cure.
    if (files::rename_no_replace(path_, aside) != std::errc::file_exists) break;
  }
  return PermissionAnswers{};
}

PermissionAnswers PermissionAnswerFile::load() const {
  auto answers = read();
  // A failed read counts as no answers here, while remember needs the error and so calls read
  // itself.
  return answers ? std::move(*answers) : PermissionAnswers{};
}

Result<void> PermissionAnswerFile::remember(const std::string& origin, PermissionKind kind, bool allowed) const {
  // Writing the whole after a failed read would put this one answer in place
  // of every earlier one; the file is left as it is and the answer is not kept.
  auto read_back = read();
  if (!read_back) return fail(read_back.error() + "; the answer is not remembered");
  PermissionAnswers answers = std::move(*read_back);
  answers.set(origin, kind, allowed);
  std::error_code ec;
  // The result is not checked, since a folder that is still missing makes the write below fail and
  // report it.
  std::filesystem::create_directories(path_.parent_path(), ec);
  if (const std::error_code error = files::replace_atomically(path_, answers.to_json()))
    return fail("cannot write " + path_.string() + ": " + files::os_error_text(error));
  return {};
}

}  // namespace sash
