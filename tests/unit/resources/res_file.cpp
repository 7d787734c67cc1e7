#include "res_file.hpp"

#include "little_endian.hpp"

#include <algorithm>

namespace sash::testing::res {
namespace {


// An id inside a header that ends at `end`: 0xFFFF then a number, or a
// NUL-terminated UTF-16 name. Advances `at` past it.
Result<Id> read_id(std::span<const std::uint8_t> b, std::size_t& at, std::size_t end) {
  if (at + 2 <= end && u16(b, at) == 0xFFFF) {
    if (at + 4 > end) return fail("is cut off by the end of the header");
    Id id{static_cast<std::uint16_t>(u16(b, at + 2)), {}};
    at += 4;
    return id;
  }
  Id id;
  for (; at + 2 <= end; at += 2) {
    const auto unit = static_cast<char16_t>(u16(b, at));
    if (unit == 0) {
      at += 2;
      return id;
    }
    id.name += unit;
  }
  return fail("is not terminated within the header");
}

}  // namespace

std::string describe(const Id& id) {
  if (id.number) return std::to_string(*id.number);
  std::string out;
  for (char16_t c : id.name) out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  return "\"" + out + "\"";
}

Result<std::vector<Resource>> read_res(std::span<const std::uint8_t> file) {
  // A 32-bit resource file opens with an empty entry: 0 data bytes, a 32-byte
  // header, type and name 0. A 16-bit file cannot start this way.
  static constexpr std::uint8_t opening[16] = {0, 0, 0, 0, 32, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};
  if (file.size() < 32 || !std::equal(std::begin(opening), std::end(opening), file.begin()))
    return fail("not a 32-bit resource file: it does not open with the empty entry");

  std::vector<Resource> out;
  std::size_t at = 32;
  while (at < file.size()) {
    const std::string where = "entry at offset " + std::to_string(at) + ": ";
    if (at + 8 > file.size()) return fail(where + "truncated header");
    const std::uint32_t data_size = u32(file, at), header_size = u32(file, at + 4);
    if (header_size > file.size() - at)
      return fail(where + "header of " + std::to_string(header_size) + " bytes runs past the end of the file");
    const std::size_t header_end = at + header_size;

    Resource r;
    std::size_t field = at + 8;
    auto type = read_id(file, field, header_end);
    if (!type) return fail(where + "the type " + type.error());
    auto name = read_id(file, field, header_end);
    if (!name) return fail(where + "the name " + name.error());
    r.type = std::move(*type);
    r.name = std::move(*name);
    field = at + align4(field - at);
    if (field + 16 != header_end)
      return fail(where + "header size " + std::to_string(header_size) + " does not match its fields (" +
                  std::to_string(field + 16 - at) + " bytes)");
    r.data_version = u32(file, field);
    r.memory_flags = static_cast<std::uint16_t>(u16(file, field + 4));
    r.language = static_cast<std::uint16_t>(u16(file, field + 6));
    r.version = u32(file, field + 8);
    r.characteristics = u32(file, field + 12);

    if (data_size > file.size() - header_end)
      return fail(where + std::to_string(data_size) + " data bytes run past the end of the file");
    r.data.assign(file.begin() + header_end, file.begin() + header_end + data_size);
    out.push_back(std::move(r));
    // Entries start on 4-byte boundaries; the last one's padding may be missing.
    at = std::min(align4(header_end + data_size), file.size());
  }
  return out;
}

}  // namespace sash::testing::res
