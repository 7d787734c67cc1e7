/*
 * Reads a PE32+ image from a span of bytes. read_image checks the headers, picks out a few fields
 * and gathers the section table; a Reader then walks the resource directory and appends each leaf
 * to the image. Offsets within the tree count from the start of the resource data, while a leaf
 * gives its data as a relative virtual address, which offset_of turns into a file position. u16
 * and u32 do not check bounds, so each size is tested before the bytes are read.
 */
#include "pe_image.hpp"

#include "little_endian.hpp"

#include <string>

namespace sash::testing::pe {
namespace {


struct Section {
  std::uint32_t rva, virtual_size, raw_size, raw_offset;
};

// Holds a view of the file, not a copy, so the bytes have to outlive the reader.
class Reader {
 public:
  Reader(std::span<const std::uint8_t> file, std::vector<Section> sections)
      : file_(file), sections_(std::move(sections)) {}

  // File offset of `size` bytes at a relative virtual address, if the file holds them.
  Result<std::size_t> offset_of(std::uint32_t rva, std::uint32_t size) const {
    // The sums are made in 64 bits, so an address near the top of the 32-bit range cannot wrap
    // round and seem to fit. With a section at address 4096 stored at file offset 1024, address
    // 4112 gives 1024 + 16 = 1040.
    for (const auto& s : sections_)
      if (rva >= s.rva && std::uint64_t{rva} + size <= std::uint64_t{s.rva} + s.raw_size &&
          std::uint64_t{s.raw_offset} + s.raw_size <= file_.size())
        return static_cast<std::size_t>(s.raw_offset + (rva - s.rva));
    return fail("address " + std::to_string(rva) + " (+" + std::to_string(size) + ") lies in no section's data");
  }

  // Walks the three levels of the resource tree (type, name, language).
  Result<void> walk(std::size_t base, std::size_t size, std::size_t dir, int level, LinkedResource path,
                    std::vector<LinkedResource>& out) const {
    // The limit on level also ends the walk of a tree whose directories point back at themselves.
    if (level > 2 || dir + 16 > size) return fail("resource directory at " + std::to_string(dir) + " is malformed");
    // Named and numbered entries are counted separately but lie in one run of eight-byte records.
    const std::size_t count = u16(file_, base + dir + 12) + u16(file_, base + dir + 14);
    if (dir + 16 + 8 * count > size) return fail("resource directory at " + std::to_string(dir) + " runs past .rsrc");
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t entry = base + dir + 16 + 8 * i;
      const std::uint32_t key = u32(file_, entry), target = u32(file_, entry + 4);
      res::Id id;
      if (key & 0x80000000u) {
        const std::size_t at = key & 0x7FFFFFFFu;
        // The length counts 16-bit units: a name of 4 units at offset 100 ends at 100 + 2 + 8 =
        // 110.
        if (at + 2 > size || at + 2 + 2 * u16(file_, base + at) > size) return fail("resource name runs past .rsrc");
        for (std::size_t c = 0; c < u16(file_, base + at); ++c)
          id.name += static_cast<char16_t>(u16(file_, base + at + 2 + 2 * c));
      } else {
        id.number = static_cast<std::uint16_t>(key);
      }
      // A fresh copy for each entry, so siblings do not inherit one another's type, name or
      // language.
      LinkedResource next = path;
      if (level == 0) next.type = id;
      if (level == 1) next.name = id;
      if (level == 2) next.language = id.number.value_or(0);
      // The high bit marks a subdirectory; without it the target is a data entry, accepted only at
      // the language level.
      if (target & 0x80000000u) {
        if (auto r = walk(base, size, target & 0x7FFFFFFFu, level + 1, next, out); !r) return r;
        continue;
      }
      if (level != 2 || target + 16 > size) return fail("resource data entry out of place");
      const std::uint32_t data_rva = u32(file_, base + target), data_size = u32(file_, base + target + 4);
      auto data = offset_of(data_rva, data_size);
      if (!data) return fail("resource data: " + data.error());
      next.data.assign(file_.begin() + *data, file_.begin() + *data + data_size);
      out.push_back(std::move(next));
    }
    return {};
  }

 private:
  std::span<const std::uint8_t> file_;
  std::vector<Section> sections_;
};

}  // namespace

Result<Image> read_image(std::span<const std::uint8_t> file) {
  if (file.size() < 64 || file[0] != 'M' || file[1] != 'Z') return fail("no MZ header");
  const std::size_t pe = u32(file, 60);
  // Covers the signature and file header (24), the fixed part of the optional header (112) and 16
  // directories of eight bytes. Every fixed offset read below stays within these 264 bytes.
  if (pe > file.size() || file.size() - pe < 24 + 112 + 16 * 8) return fail("PE header runs past the end");
  if (u32(file, pe) != 0x00004550) return fail("no PE signature");
  Image image;
  image.machine = static_cast<std::uint16_t>(u16(file, pe + 4));
  const std::size_t section_count = u16(file, pe + 6);
  const std::size_t optional_size = u16(file, pe + 20);
  image.characteristics = static_cast<std::uint16_t>(u16(file, pe + 22));
  const std::size_t opt = pe + 24;
  image.magic = static_cast<std::uint16_t>(u16(file, opt));
  if (image.magic != kPe32Plus) return fail("not a PE32+ image (magic " + std::to_string(image.magic) + ")");
  image.major_subsystem_version = static_cast<std::uint16_t>(u16(file, opt + 48));
  image.minor_subsystem_version = static_cast<std::uint16_t>(u16(file, opt + 50));
  image.subsystem = static_cast<std::uint16_t>(u16(file, opt + 68));
  image.dll_characteristics = static_cast<std::uint16_t>(u16(file, opt + 70));
  const std::size_t directory_count = u32(file, opt + 108);

  // The section table starts where the file says the optional header ends, not at a fixed
  // distance.
  const std::size_t table = opt + optional_size;
  if (table + 40 * section_count > file.size()) return fail("section table runs past the end");
  std::vector<Section> sections;
  for (std::size_t i = 0; i < section_count; ++i) {
    const std::size_t s = table + 40 * i;
    // Ordered as the fields of Section, not as in the file, where the virtual size at 8 comes
    // before the address at 12.
    sections.push_back({u32(file, s + 12), u32(file, s + 8), u32(file, s + 16), u32(file, s + 20)});
  }
  // Resources are directory 2, so at least three must be present. An image without them is valid
  // and has an empty list.
  if (directory_count <= 2) return image;
  const std::uint32_t rsrc_rva = u32(file, opt + 112 + 8 * 2), rsrc_size = u32(file, opt + 112 + 8 * 2 + 4);
  if (rsrc_size == 0) return image;
  const Reader reader(file, std::move(sections));
  auto base = reader.offset_of(rsrc_rva, rsrc_size);
  if (!base) return fail("resource section: " + base.error());
  if (auto walked = reader.walk(*base, rsrc_size, 0, 0, {}, image.resources); !walked) return fail(walked.error());
  return image;
}

}  // namespace sash::testing::pe
