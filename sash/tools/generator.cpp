/*
 * Parses command-line options, reads and writes whole files in binary mode, and turns text or
 * bytes into C++ source fragments. Problems with options or with opening and writing files are
 * thrown as InputError. Options splits the arguments once in its constructor; later lookups only
 * scan the stored pairs.
 */
#include "generator.hpp"

#include <fstream>
#include <sstream>

namespace sash::gen {

Options::Options(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i].rfind("--", 0) == 0) {
      // An option takes the next argument as its value whatever it looks like, so "--out --x"
      // stores "--x" under "out".
      if (i + 1 >= args.size()) throw InputError("option " + args[i] + " needs a value");
      named_.emplace_back(args[i].substr(2), args[i + 1]);
      ++i;
    } else {
      positional.push_back(args[i]);
    }
  }
}

std::string Options::required(std::string_view name) const {
  // The scan runs in command-line order, so the first of two options with the same name wins.
  for (const auto& [key, value] : named_)
    if (key == name) return value;
  throw InputError("missing option --" + std::string(name));
}

std::string Options::optional(std::string_view name, std::string fallback) const {
  for (const auto& [key, value] : named_)
    if (key == name) return value;
  return fallback;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputError(path.string() + ": cannot be read");
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
  const std::string text = read_file(path);
  return {text.begin(), text.end()};
}

void write_file(const std::filesystem::path& path, std::string_view content) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream old;
    old << in.rdbuf();
    if (old.str() == content) return;
  }
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw InputError(path.string() + ": cannot be written");
}

std::string cpp_string(std::string_view text) {
  // Raw bytes as octal escapes keep the literal exact for any input.
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f && c != '?') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      // Always three digits: an octal escape ends after three, so a digit that follows stays
      // separate. A newline and then "1" becomes \0121. Question marks come here too, which rules
      // out trigraphs.
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    }
  }
  return out + "\"";
}

std::string cpp_byte_array(std::span<const std::uint8_t> bytes) {
  std::string out;
  // Five characters per byte, as in "0x1f,"; the line break after every twentieth byte comes on
  // top.
  out.reserve(bytes.size() * 5);
  static const char* hex = "0123456789abcdef";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out += "0x";
    out += hex[bytes[i] >> 4];
    out += hex[bytes[i] & 15];
    out += (i % 20 == 19) ? ",\n" : ",";
  }
  return out;
}

}  // namespace sash::gen
