#include "file_signatures.hpp"

#include <array>

namespace sash::detail {
namespace {

using Type = std::optional<std::string_view>;

class Probe {
 public:
  explicit Probe(std::span<const std::uint8_t> b) : b_(b) {}
  std::size_t size() const { return b_.size(); }
  std::uint8_t at(std::size_t i) const { return b_[i]; }
  bool has(std::size_t offset, std::string_view literal) const {
    if (offset > b_.size() || b_.size() - offset < literal.size()) return false;
    for (std::size_t i = 0; i < literal.size(); ++i)
      if (b_[offset + i] != static_cast<std::uint8_t>(literal[i])) return false;
    return true;
  }
  bool has(std::string_view literal) const { return has(0, literal); }
  std::string_view text(std::size_t offset, std::size_t length) const {
    if (offset > b_.size() || b_.size() - offset < length) return {};
    return {reinterpret_cast<const char*>(b_.data() + offset), length};
  }
  std::uint32_t le16(std::size_t i) const { return b_[i] | b_[i + 1] << 8; }
  std::uint32_t le32(std::size_t i) const { return le16(i) | le16(i + 2) << 16; }
  std::uint32_t be16(std::size_t i) const { return b_[i] << 8 | b_[i + 1]; }
  std::uint32_t be32(std::size_t i) const { return be16(i) << 16 | be16(i + 2); }

 private:
  std::span<const std::uint8_t> b_;
};

using namespace std::string_view_literals;

Type image(const Probe& b) {
  if (b.has("\x89PNG\r\n\x1a\n"sv)) return "image/png";
  if (b.has("\xff\xd8\xff"sv)) return "image/jpeg";
  if (b.has("GIF87a") || b.has("GIF89a")) return "image/gif";
  if (b.has("RIFF") && b.has(8, "WEBP")) return "image/webp";
  // "BM" alone is too common a start of text; the DIB header that follows has
  // one of a few fixed sizes.
  if (b.has("BM") && b.size() >= 18) {
    switch (b.le32(14)) {
      case 12: case 40: case 52: case 56: case 64: case 108: case 124:
        return "image/bmp";
    }
  }
  if (b.has("II*\0"sv) || b.has("MM\0*"sv)) return "image/tiff";
  // Icon directory: reserved 0, type 1, at least one image, an entry whose reserved byte is 0.
  if (b.has("\0\0\1\0"sv) && b.size() >= 22 && b.le16(4) > 0 && b.at(9) == 0) return "image/vnd.microsoft.icon";
  if (b.has("\0\0\0\x0cjP  \r\n\x87\n"sv)) return "image/jp2";
  if (b.has("\xff\x0a"sv) || b.has("\0\0\0\x0cJXL \r\n\x87\n"sv)) return "image/jxl";
  if (b.has("8BPS\0\1"sv)) return "image/vnd.adobe.photoshop";
  return std::nullopt;
}

// ISO base media files ("ftyp" box first): the major brand names the kind.
Type iso_media(const Probe& b) {
  if (!b.has(4, "ftyp") || b.size() < 12) return std::nullopt;
  const std::string_view brand = b.text(8, 4);
  constexpr std::array avif{"avif"sv, "avis"sv};
  constexpr std::array heic{"heic"sv, "heix"sv, "heim"sv, "heis"sv, "hevc"sv, "hevx"sv};
  constexpr std::array heif{"mif1"sv, "msf1"sv};
  constexpr std::array m4a{"M4A "sv, "M4B "sv, "M4P "sv};
  constexpr std::array mp4{"isom"sv, "iso2"sv, "iso3"sv, "iso4"sv, "iso5"sv, "iso6"sv, "mp41"sv,
                           "mp42"sv, "avc1"sv, "dash"sv, "M4V "sv, "MSNV"sv, "F4V "sv, "mmp4"sv};
  const auto in = [&](const auto& list) {
    for (std::string_view item : list)
      if (brand == item) return true;
    return false;
  };
  if (in(avif)) return "image/avif";
  if (in(heic)) return "image/heic";
  if (in(heif)) return "image/heif";
  if (in(m4a)) return "audio/mp4";
  if (brand == "qt  ") return "video/quicktime";
  if (brand.starts_with("3gp") || brand.starts_with("3ge") || brand.starts_with("3gs")) return "video/3gpp";
  if (brand.starts_with("3g2")) return "video/3gpp2";
  if (in(mp4)) return "video/mp4";
  return std::nullopt;
}

// MPEG audio frame header: 11 sync bits, then version, layer, bit rate and
// sample rate fields that may not hold their reserved values.
bool mpeg_audio_frame(const Probe& b) {
  if (b.size() < 4 || b.at(0) != 0xff || (b.at(1) & 0xe0) != 0xe0) return false;
  const unsigned version = (b.at(1) >> 3) & 3, layer = (b.at(1) >> 1) & 3;
  const unsigned bitrate = b.at(2) >> 4, rate = (b.at(2) >> 2) & 3;
  return version != 1 && layer != 0 && bitrate != 0 && bitrate != 15 && rate != 3;
}

Type audio(const Probe& b) {
  if (b.has("ID3") && b.size() >= 10 && b.at(3) < 0xff) return "audio/mpeg";
  // ADTS: sync bits with layer 00 is AAC; other layers are MPEG audio.
  if (b.size() >= 7 && b.at(0) == 0xff && (b.at(1) & 0xf6) == 0xf0) return "audio/aac";
  if (mpeg_audio_frame(b)) return "audio/mpeg";
  if (b.has("fLaC")) return "audio/flac";
  if (b.has("OggS\0"sv)) return "audio/ogg";
  if (b.has("RIFF") && b.has(8, "WAVE")) return "audio/wav";
  if (b.has("FORM") && (b.has(8, "AIFF") || b.has(8, "AIFC"))) return "audio/aiff";
  if (b.has("MThd\0\0\0\x06"sv)) return "audio/midi";
  if (b.has("#!AMR\n") || b.has("#!AMR-WB\n")) return "audio/amr";
  return std::nullopt;
}

// Matroska and WebM share the EBML header; its DocType element tells them apart.
Type ebml(const Probe& b) {
  if (!b.has("\x1a\x45\xdf\xa3"sv)) return std::nullopt;
  const std::size_t limit = b.size() < 64 ? b.size() : 64;
  for (std::size_t i = 4; i + 3 <= limit; ++i) {
    if (b.at(i) != 0x42 || b.at(i + 1) != 0x82) continue;
    const std::uint8_t size = b.at(i + 2);
    if ((size & 0x80) == 0) break;  // longer size forms are not used for DocType
    const std::string_view doctype = b.text(i + 3, size & 0x7f);
    if (doctype == "webm") return "video/webm";
    if (doctype == "matroska") return "video/x-matroska";
    break;
  }
  return std::nullopt;
}

Type video(const Probe& b) {
  if (Type t = ebml(b)) return t;
  if (b.has("RIFF") && b.has(8, "AVI ")) return "video/x-msvideo";
  if (b.has("FLV\x01"sv)) return "video/x-flv";
  if (b.has("\0\0\1\xba"sv) || b.has("\0\0\1\xb3"sv)) return "video/mpeg";
  if (b.has("\x30\x26\xb2\x75\x8e\x66\xcf\x11\xa6\xd9\x00\xaa\x00\x62\xce\x6c"sv)) return "video/x-ms-asf";
  // A transport stream is a run of 188-byte packets that each begin with 0x47.
  if (b.size() >= 3 * 188 && b.at(0) == 0x47 && b.at(188) == 0x47 && b.at(376) == 0x47) return "video/mp2t";
  return std::nullopt;
}

// Zip files whose entries make them an e-book, an office document or a Java
// archive; any other zip is plain "application/zip".
Type zip(const Probe& b) {
  if (b.has("PK\x05\x06"sv)) return "application/zip";  // an empty archive
  if (!b.has("PK\x03\x04"sv)) return std::nullopt;
  constexpr std::array odf{
      "application/vnd.oasis.opendocument.text"sv, "application/vnd.oasis.opendocument.spreadsheet"sv,
      "application/vnd.oasis.opendocument.presentation"sv, "application/vnd.oasis.opendocument.graphics"sv};
  std::size_t at = 0;
  for (int entry = 0; entry < 64 && b.has(at, "PK\x03\x04"sv) && b.size() - at >= 30; ++entry) {
    const std::uint32_t flags = b.le16(at + 6), method = b.le16(at + 8), stored = b.le32(at + 18);
    const std::uint32_t name_length = b.le16(at + 26), extra_length = b.le16(at + 28);
    const std::string_view name = b.text(at + 30, name_length);
    const std::size_t data = at + 30 + name_length + extra_length;
    if (name.empty()) break;
    // Packages that name their own type keep it uncompressed in the first entry.
    if (entry == 0 && name == "mimetype" && method == 0) {
      const std::string_view type = b.text(data, stored);
      if (type == "application/epub+zip") return "application/epub+zip";
      for (std::string_view known : odf)
        if (type == known) return known;
    }
    if (entry == 0 && name.starts_with("META-INF/")) return "application/java-archive";
    if (name.starts_with("word/")) return "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
    if (name.starts_with("xl/")) return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    if (name.starts_with("ppt/"))
      return "application/vnd.openxmlformats-officedocument.presentationml.presentation";
    // With a data descriptor the sizes come after the data: the next entry cannot be found.
    if (flags & 0x08) break;
    if (data > b.size() || b.size() - data < stored) break;
    at = data + stored;
  }
  return "application/zip";
}

// POSIX and GNU tar headers carry "ustar" and a checksum of the header block.
bool tar_header(const Probe& b) {
  if (b.size() < 512 || !b.has(257, "ustar")) return false;
  std::uint32_t sum = 0, stored = 0;
  for (std::size_t i = 0; i < 512; ++i) sum += (i >= 148 && i < 156) ? ' ' : b.at(i);
  std::size_t i = 148;
  while (i < 156 && b.at(i) == ' ') ++i;
  bool digits = false;
  for (; i < 156 && b.at(i) >= '0' && b.at(i) <= '7'; ++i, digits = true) stored = stored * 8 + (b.at(i) - '0');
  return digits && stored == sum;
}

Type archive(const Probe& b) {
  if (Type t = zip(b)) return t;
  if (b.has("\x1f\x8b\x08"sv)) return "application/gzip";
  if (b.has("BZh") && b.size() >= 4 && b.at(3) >= '1' && b.at(3) <= '9') return "application/x-bzip2";
  if (b.has("\xfd" "7zXZ\0"sv)) return "application/x-xz";
  if (b.has("\x28\xb5\x2f\xfd"sv)) return "application/zstd";
  if (b.has("7z\xbc\xaf\x27\x1c"sv)) return "application/x-7z-compressed";
  if (b.has("Rar!\x1a\x07\x00"sv) || b.has("Rar!\x1a\x07\x01\x00"sv)) return "application/vnd.rar";
  if (b.has("\x04\x22\x4d\x18"sv)) return "application/x-lz4";
  if (b.has("!<arch>\n")) {
    return b.has(8, "debian-binary") ? "application/vnd.debian.binary-package" : "application/x-archive";
  }
  if (b.has("\xed\xab\xee\xdb"sv)) return "application/x-rpm";
  if (b.has("MSCF\0\0\0\0"sv)) return "application/vnd.ms-cab-compressed";
  if (tar_header(b)) return "application/x-tar";
  return std::nullopt;
}

Type document(const Probe& b) {
  if (b.has("%PDF-")) return "application/pdf";
  if (b.has("%!PS-Adobe-")) return "application/postscript";
  if (b.has("{\\rtf")) return "application/rtf";
  if (b.has("SQLite format 3\0"sv)) return "application/vnd.sqlite3";
  return std::nullopt;
}

Type font(const Probe& b) {
  if (b.has("wOFF")) return "font/woff";
  if (b.has("wOF2")) return "font/woff2";
  if (b.has("OTTO")) return "font/otf";
  if (b.has("ttcf")) return "font/collection";
  // The TrueType version tag is four bytes that also begin other data; the
  // table count after it must be plausible too.
  if ((b.has("\0\1\0\0"sv) || b.has("true")) && b.size() >= 12) {
    const std::uint32_t tables = b.be16(4);
    if (tables > 0 && tables < 256) return "font/ttf";
  }
  return std::nullopt;
}

Type executable(const Probe& b) {
  if (b.has("\x7f" "ELF"sv)) return "application/x-executable";
  // A DOS header alone says little; a Windows program points at its "PE" header.
  if (b.has("MZ") && b.size() >= 64) {
    const std::uint32_t pe = b.le32(0x3c);
    if (b.has(pe, "PE\0\0"sv)) return "application/vnd.microsoft.portable-executable";
  }
  if (b.has("\xfe\xed\xfa\xce"sv) || b.has("\xfe\xed\xfa\xcf"sv) || b.has("\xce\xfa\xed\xfe"sv) ||
      b.has("\xcf\xfa\xed\xfe"sv))
    return "application/x-mach-binary";
  // Universal Mach-O binaries and Java classes share CAFEBABE: a universal
  // binary's architecture count is small, a class file's version is 45 or more.
  if (b.has("\xca\xfe\xba\xbe"sv) && b.size() >= 8)
    return b.be32(4) < 45 ? "application/x-mach-binary" : "application/java-vm";
  if (b.has("\0asm\1\0\0\0"sv)) return "application/wasm";
  return std::nullopt;
}

}  // namespace

std::optional<std::string_view> match_binary_signature(std::span<const std::uint8_t> bytes) {
  const Probe b(bytes);
  for (auto* kind : {iso_media, image, audio, video, archive, document, font, executable})
    if (Type t = kind(b)) return t;
  return std::nullopt;
}

}  // namespace sash::detail
