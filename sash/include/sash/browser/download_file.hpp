// Where a download is saved: a folder the user expects and a name that never
// takes the place of a file already there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "sash/result.hpp"

namespace sash {

// The folder downloads go to: the desktop's download folder when one is set,
// else "Downloads" in the home folder. A download folder set to the home
// folder itself means "not set" (that is how the desktop's folder list says
// so), and saving straight into the home folder would scatter files there.
std::filesystem::path download_folder(const std::optional<std::filesystem::path>& configured,
                                      const std::filesystem::path& home);

// A plain file name made from what the server or page suggested: no folder
// parts, no control characters, not hidden, not empty, at most 200 bytes
// (room for a " (n)" and the engine's own temporary suffix).
std::string safe_download_name(std::string_view suggested);

// The n-th alternative of a name: n = 0 is the name itself, then
// "report.pdf" -> "report (1).pdf". A compound archive suffix stays whole
// ("archive.tar.gz" -> "archive (1).tar.gz"); a leading dot is not a suffix.
std::string numbered_name(std::string_view name, unsigned n);

// Creates a new empty file in `folder` under `name` or its first free
// alternative, and returns its path. Creation is exclusive (O_EXCL), so an
// existing file, or one another program makes meanwhile, is never opened,
// truncated or replaced. The folder is made when missing.
Result<std::filesystem::path> create_free_file(const std::filesystem::path& folder, std::string_view name);

// A download on its way. Its name is held by the empty file made for it, and
// the engine writes into a private folder beside it that this program made:
// whatever another program planted under a name the engine uses on the way
// (it writes "<name>.wkdownload" first) is never opened or followed.
struct DownloadPlace {
  std::string name;                     // the name asked for, before any " (n)"
  std::filesystem::path reserved;       // the empty file that holds the name
  std::filesystem::path private_folder;
  // Where the engine is told to write.
  std::filesystem::path engine_file() const { return private_folder / reserved.filename(); }
};

// Reserves a free name in `folder` (create_free_file) and makes the private
// folder beside it; nothing is left when either fails.
Result<DownloadPlace> prepare_download(const std::filesystem::path& folder, std::string_view name);

// Moves the engine's finished file to the reserved name, or to the next free
// alternative when another file took that name meanwhile: the move never
// replaces a file (RENAME_NOREPLACE). Returns where the file went. The
// engine's file must be a plain file; a link there is never moved. Whatever
// happens, the private folder is gone afterwards, and on failure the reserved
// name too.
Result<std::filesystem::path> finish_download(const DownloadPlace& place);

// Removes what a failed or cancelled download left: the private folder with
// everything in it (links removed, never followed), and the reserved name
// while it is still an empty file.
void abandon_download(const DownloadPlace& place);

// Why a download the engine calls finished is not whole: the server announced
// `announced` bytes (its Content-Length, 0 when it named none) and the
// connection ended after `received`. A response with a content coding is
// announced in coded bytes and received decoded, so its sizes tell nothing.
std::optional<std::string> incomplete_download(std::uint64_t received, std::uint64_t announced, bool content_coded);

}  // namespace sash
