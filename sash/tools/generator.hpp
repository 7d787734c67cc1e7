// Shared pieces of the build-time generator.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sash::gen {

// A build input problem: the message names the file and what is wrong with it.
struct InputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

int run_config(const std::vector<std::string>& args);
int run_icon(const std::vector<std::string>& args);
int run_assets(const std::vector<std::string>& args);
int run_acl(const std::vector<std::string>& args);
int run_embed(const std::vector<std::string>& args);

// "--name value" options and the remaining positional arguments.
struct Options {
  explicit Options(const std::vector<std::string>& args);
  std::string required(std::string_view name) const;
  std::string optional(std::string_view name, std::string fallback = {}) const;
  std::vector<std::string> positional;

 private:
  std::vector<std::pair<std::string, std::string>> named_;
};

std::string read_file(const std::filesystem::path& path);
std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path);
// Writes only when the content changed, so unchanged output does not rebuild.
void write_file(const std::filesystem::path& path, std::string_view content);

// C++ literal forms for generated source.
std::string cpp_string(std::string_view text);               // "..." with escapes
std::string cpp_byte_array(std::span<const std::uint8_t> b);  // 0x.., 0x.., ... (no braces)

}  // namespace sash::gen
