#include "sash/browser/download_file.hpp"

#include <system_error>

#include "browser/file_ops.hpp"

namespace sash {
namespace {

constexpr std::size_t kMaxNameBytes = 200;
constexpr unsigned kMaxAlternatives = 10000;
// Hidden, so a file manager shows only the reserved name while the engine writes.
constexpr const char* kPrivateFolderPrefix = ".download-";

// Suffixes that name two formats, kept together when a number goes in.
constexpr std::string_view kCompoundSuffixes[] = {".tar.gz", ".tar.bz2", ".tar.xz", ".tar.zst", ".tar.lz",
                                                  ".tar.lzma", ".tar.Z"};

std::size_t suffix_start(std::string_view name) {
  for (std::string_view compound : kCompoundSuffixes)
    if (name.size() > compound.size() && name.ends_with(compound)) return name.size() - compound.size();
  const auto dot = name.rfind('.');
  // A leading dot names a hidden file; a trailing one or one followed by a
  // space is part of the name rather than a type.
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return name.size();
  if (name.substr(dot).find(' ') != std::string_view::npos) return name.size();
  return dot;
}

// Cuts a UTF-8 text to at most `limit` bytes without splitting a character.
std::string_view cut_utf8(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// The empty file that reserved a name, gone; anything else under the name (a
// file with something in it, a link, a folder) stays.
void remove_if_empty_file(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::regular) return;
  if (std::filesystem::file_size(path, ec) != 0 || ec) return;
  std::filesystem::remove(path, ec);
}

}  // namespace

std::filesystem::path download_folder(const std::optional<std::filesystem::path>& configured,
                                      const std::filesystem::path& home) {
  if (configured && !configured->empty() && configured->lexically_normal() != home.lexically_normal() &&
      configured->lexically_normal() != (home / "").lexically_normal())
    return *configured;
  return home / "Downloads";
}

std::string safe_download_name(std::string_view suggested) {
  // Only the last path part counts: a name must never climb out of the folder.
  if (const auto slash = suggested.find_last_of("/\\"); slash != std::string_view::npos)
    suggested = suggested.substr(slash + 1);
  std::string name;
  for (char c : suggested) name += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '_' : c;
  const auto first = name.find_first_not_of(" .");
  const auto last = name.find_last_not_of(' ');
  name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
  if (name.empty()) return "download";
  if (name.size() > kMaxNameBytes) {
    const auto start = suffix_start(name);
    std::string_view suffix = std::string_view(name).substr(start);
    if (suffix.size() > kMaxNameBytes / 2) suffix = {};
    const std::string stem(cut_utf8(std::string_view(name).substr(0, start), kMaxNameBytes - suffix.size()));
    name = stem + std::string(suffix);
  }
  return name;
}

std::string numbered_name(std::string_view name, unsigned n) {
  if (n == 0) return std::string(name);
  const auto start = suffix_start(name);
  return std::string(name.substr(0, start)) + " (" + std::to_string(n) + ")" + std::string(name.substr(start));
}

Result<std::filesystem::path> create_free_file(const std::filesystem::path& folder, std::string_view name) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return fail("cannot make the folder " + folder.string() + ": " + files::os_error_text(ec));
  for (unsigned n = 0; n < kMaxAlternatives; ++n) {
    const auto path = folder / numbered_name(name, n);
    const std::error_code created = files::create_new(path);
    if (!created) return path;
    if (created != std::errc::file_exists) return fail("cannot create " + path.string() + ": " + files::os_error_text(created));
  }
  return fail("no free name for " + std::string(name) + " in " + folder.string());
}

Result<DownloadPlace> prepare_download(const std::filesystem::path& folder, std::string_view name) {
  auto reserved = create_free_file(folder, name);
  if (!reserved) return fail(reserved.error());
  std::filesystem::path private_folder;
  if (const auto error = files::make_private_folder(folder, kPrivateFolderPrefix, private_folder)) {
    std::error_code ignored;
    std::filesystem::remove(*reserved, ignored);
    return fail("cannot make a folder in " + folder.string() + ": " + files::os_error_text(error));
  }
  return DownloadPlace{std::string(name), std::move(*reserved), std::move(private_folder)};
}

Result<std::filesystem::path> finish_download(const DownloadPlace& place) {
  std::error_code ec;
  const auto made = std::filesystem::symlink_status(place.engine_file(), ec);
  if (made.type() != std::filesystem::file_type::regular) {
    abandon_download(place);
    return fail("the engine left no file at " + place.engine_file().string());
  }
  // The reservation gives way to the file; should anything else stand there
  // now, or take the name in between, it stays and the file takes the next
  // free name.
  remove_if_empty_file(place.reserved);
  const auto folder = place.reserved.parent_path();
  Result<std::filesystem::path> moved = fail("no free name for " + place.name + " in " + folder.string());
  for (unsigned n = 0; n < kMaxAlternatives; ++n) {
    const auto target = n == 0 ? place.reserved : folder / numbered_name(place.name, n);
    const std::error_code error = files::rename_no_replace(place.engine_file(), target);
    if (!error) {
      moved = target;
      break;
    }
    if (error != std::errc::file_exists) {
      moved = fail("cannot move " + place.engine_file().string() + " to " + target.string() + ": " +
                   files::os_error_text(error));
      break;
    }
  }
  abandon_download(place);
  return moved;
}

void abandon_download(const DownloadPlace& place) {
  std::error_code ignored;
  std::filesystem::remove_all(place.private_folder, ignored);
  remove_if_empty_file(place.reserved);
}

std::optional<std::string> incomplete_download(std::uint64_t received, std::uint64_t announced, bool content_coded) {
  if (content_coded || announced == 0 || received >= announced) return std::nullopt;
  return "the connection ended after " + std::to_string(received) + " of " + std::to_string(announced) + " bytes";
}

}  // namespace sash
