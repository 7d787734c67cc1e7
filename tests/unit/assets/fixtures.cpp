/*
 * Builds one small sample per file format, in memory, and returns them all from real_files with
 * the media type each should be recognised as. Formats with a library at hand are encoded by it;
 * the others are written field by field with Writer, including the lengths, offsets and checksums
 * that tie their parts together. Those numbers are often written as sums of part sizes, so a
 * changed field usually means a changed sum. A library call that fails goes through check, which
 * throws, so no half-made sample is returned.
 */
#include "fixtures.hpp"

#include <brotli/encode.h>
#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <lzma.h>
#include <sqlite3.h>
#include <webp/encode.h>
#include <zlib.h>
#include <zstd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>

namespace sash::test {
namespace {

// Appends fields in the byte orders file formats use.
struct Writer {
  Bytes out;
  // Every append returns the Writer itself, so a header can be written as one chain in file order.
  Writer& str(std::string_view s) { out.insert(out.end(), s.begin(), s.end()); return *this; }
  Writer& bytes(const Bytes& b) { out.insert(out.end(), b.begin(), b.end()); return *this; }
  // The integer writers all end here, one byte at a time, so the output does not depend on the
  // byte order of the machine. For example, le32(0x04034b50) appends 50 4b 03 04.
  Writer& u8(unsigned v) { out.push_back(static_cast<std::uint8_t>(v)); return *this; }
  Writer& le16(unsigned v) { return u8(v & 0xff).u8(v >> 8 & 0xff); }
  Writer& le32(std::uint32_t v) { return le16(v & 0xffff).le16(v >> 16); }
  Writer& le64(std::uint64_t v) { return le32(static_cast<std::uint32_t>(v)).le32(static_cast<std::uint32_t>(v >> 32)); }
  Writer& be16(unsigned v) { return u8(v >> 8 & 0xff).u8(v & 0xff); }
  Writer& be32(std::uint32_t v) { return be16(v >> 16).be16(v & 0xffff); }
  Writer& zeros(std::size_t n) { out.insert(out.end(), n, 0); return *this; }
  Writer& fill(std::size_t n, std::uint8_t v) { out.insert(out.end(), n, v); return *this; }
  std::size_t size() const { return out.size(); }
};

// CRC-32 as zlib computes it over the half-open range from..to. An end beyond the data is cut back
// to its size, which is how the default covers everything; from must not lie past the end.
std::uint32_t crc32_of(const Bytes& b, std::size_t from = 0, std::size_t to = std::string_view::npos) {
  if (to > b.size()) to = b.size();
  return static_cast<std::uint32_t>(crc32(0, b.data() + from, static_cast<uInt>(to - from)));
}

// Throws instead of returning, so the test that asked for the fixtures fails with the name of the
// part that could not be made.
void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("fixture could not be made: ") + what);
}

// ---- images -------------------------------------------------------------

Bytes pixbuf_file(const char* format) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 4, 4);
  check(pixbuf, "pixbuf");
  // The colour is packed as red, green, blue, alpha: 24, c8, db and fully opaque.
  gdk_pixbuf_fill(pixbuf, 0x24c8dbff);
  gchar* buffer = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  const gboolean saved = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, format, &error, nullptr);
  g_object_unref(pixbuf);
  // The error object is released before check can throw, and the format name then serves as the
  // message.
  if (error) g_error_free(error);
  check(saved, format);
  // The library owns the buffer, so the bytes are copied out before it is freed.
  Bytes out(buffer, buffer + size);
  g_free(buffer);
  return out;
}

Bytes webp_file() {
  // The initialiser sets the first pixel; the other fifteen are zero, which is black.
  const std::uint8_t rgb[4 * 4 * 3] = {0xff, 0xc1, 0x31};
  std::uint8_t* data = nullptr;
  // The 12 is the stride, four pixels of three bytes. A returned size of 0 means failure.
  const std::size_t size = WebPEncodeLosslessRGB(rgb, 4, 4, 12, &data);
  check(size > 0, "webp");
  Bytes out(data, data + size);
  WebPFree(data);
  return out;
}

// A 1x1 GIF89a: header, screen descriptor, two-colour table, image descriptor
// and the LZW data of one pixel.
Bytes gif_file() {
  Writer w;
  // The flag byte 0x80 announces a global colour table of two entries, the six bytes on the next
  // line: white, then black.
  w.str("GIF89a").le16(1).le16(1).u8(0x80).u8(0).u8(0);
  w.u8(0xff).u8(0xff).u8(0xff).u8(0).u8(0).u8(0);
  w.u8(0x2c).le16(0).le16(0).le16(1).le16(1).u8(0);
  // The data is a run of three-bit codes read from the low bit: 44 01 gives 4 (clear), 0 (the
  // white pixel) and 5 (end). The zero closes the data blocks and 3b the file.
  w.u8(2).u8(2).u8(0x44).u8(0x01).u8(0).u8(0x3b);
  return w.out;
}

// JPEG 2000 file: signature box, file type box, header box with image header.
Bytes jp2_file() {
  Writer w;
  w.be32(12).str("jP  ").be32(0x0d0a870a);
  w.be32(20).str("ftyp").str("jp2 ").be32(0).str("jp2 ");
  // The outer box counts its own 8-byte header and both inner boxes, 22 and 15 bytes, which makes
  // 45.
  w.be32(8 + 22 + 15).str("jp2h");
  w.be32(22).str("ihdr").be32(1).be32(1).be16(3).u8(7).u8(7).u8(0).u8(0);
  w.be32(15).str("colr").u8(1).u8(0).u8(0).be32(16);
  return w.out;
}

// Photoshop document: header, empty colour-mode, resource and layer
// sections, and one raw 1x1 RGB pixel.
Bytes psd_file() {
  Writer w;
  w.str("8BPS").be16(1).zeros(6).be16(3).be32(1).be32(1).be16(8).be16(3);
  // Three empty sections, then compression method 0 and one byte for each colour channel.
  w.be32(0).be32(0).be32(0).be16(0).u8(0x24).u8(0xc8).u8(0xdb);
  return w.out;
}

// ISO base media file: a file type box with the given brand, then a free box.
Bytes iso_media_file(std::string_view brand) {
  Writer w;
  // The box is 24 bytes: 8 of header, the major brand, a version and two compatible brands. That
  // holds for four-character brands, so shorter names are padded with spaces, as in "qt  ".
  w.be32(24).str("ftyp").str(brand).be32(0).str(brand).str("isom");
  w.be32(8).str("free");
  return w.out;
}

// ---- audio --------------------------------------------------------------

Bytes wav_file() {
  Writer w;
  // The RIFF size leaves out the first 8 bytes: 4 for "WAVE", 24 for the format chunk, 8 for the
  // data header and 8 of samples make 44.
  w.str("RIFF").le32(36 + 8).str("WAVE");
  // PCM, one channel, 8000 samples a second of two bytes each, hence the byte rate of 16000.
  w.str("fmt ").le32(16).le16(1).le16(1).le32(8000).le32(16000).le16(2).le16(16);
  w.str("data").le32(8).zeros(8);
  return w.out;
}

Bytes aiff_file() {
  Writer w;
  // The form size is 4 for "AIFF", 26 for COMM and 20 for SSND, each chunk counted with its 8-byte
  // header.
  w.str("FORM").be32(4 + 26 + 20).str("AIFF");
  // COMM: 1 channel, 2 frames, 16 bits, 8000 Hz as an 80-bit extended float.
  w.str("COMM").be32(18).be16(1).be32(2).be16(16).u8(0x40).u8(0x0b).u8(0xfa).zeros(7);
  // The 12 covers two 4-byte fields and the sound itself, two frames of two bytes.
  w.str("SSND").be32(12).be32(0).be32(0).zeros(4);
  return w.out;
}

Bytes midi_file() {
  Writer w;
  // Format 0 with a single track and 96 ticks to the quarter note.
  w.str("MThd").be32(6).be16(0).be16(1).be16(96);
  // The track's four bytes are a delta time of 0 and the end-of-track event ff 2f 00.
  w.str("MTrk").be32(4).u8(0).u8(0xff).u8(0x2f).u8(0);
  return w.out;
}

// FLAC: marker and the (last) STREAMINFO metadata block of a silent stream.
Bytes flac_file() {
  Writer w;
  // The top bit of 0x80 marks the last metadata block, type 0 in the low bits is STREAMINFO, and
  // the three bytes after it hold its length, 34.
  w.str("fLaC").u8(0x80).u8(0).u8(0).u8(34);
  w.be16(4096).be16(4096).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0);
  // 44100 Hz (20 bits), 1 channel (3 bits, minus 1), 16 bits (5 bits, minus 1), 0 samples.
  w.u8(0x0a).u8(0xc4).u8(0x40).u8(0xf0).zeros(4);
  w.zeros(16);  // MD5 of the (empty) audio
  return w.out;
}

// The checksum of Ogg pages works from the high bit down, starts at 0 and has no final inversion.
// zlib's CRC-32 differs in all three, so crc32_of would give wrong values here.
std::uint32_t ogg_crc(const Bytes& b) {
  std::uint32_t crc = 0;
  for (std::uint8_t byte : b) {
    crc ^= static_cast<std::uint32_t>(byte) << 24;
    for (int i = 0; i < 8; ++i) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
  }
  return crc;
}

// Ogg: one beginning-of-stream page carrying an Opus identification header.
Bytes ogg_file() {
  Writer head;
  head.str("OpusHead").u8(1).u8(1).le16(312).le32(48000).le16(0).u8(0);
  Writer w;
  // The page holds one segment, and its one-byte length is the 19 bytes of the head. The last
  // le32(0) keeps the place of the checksum.
  w.str("OggS").u8(0).u8(2).le64(0).le32(1).le32(0).le32(0).u8(1).u8(static_cast<unsigned>(head.size()));
  w.bytes(head.out);
  // The checksum is defined over the page with its own field set to zero, so it is computed first
  // and then written over bytes 22 to 25, low byte first.
  const std::uint32_t crc = ogg_crc(w.out);
  for (int i = 0; i < 4; ++i) w.out[22 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
  return w.out;
}

// One MPEG-1 Layer III frame, 128 kbit/s at 44.1 kHz (417 bytes), of silence.
Bytes mp3_frame() {
  Writer w;
  // The frame length is 144 * 128000 / 44100, cut down to 417, and the four header bytes are part
  // of it.
  w.u8(0xff).u8(0xfb).u8(0x90).u8(0x64).zeros(417 - 4);
  return w.out;
}

Bytes mp3_with_id3() {
  Writer w;
  // The tag header gives a size of 0, so the first audio frame follows directly after these ten
  // bytes.
  w.str("ID3").u8(4).u8(0).u8(0).zeros(4).bytes(mp3_frame());
  return w.out;
}

// One ADTS frame: AAC LC, 44.1 kHz, stereo, with a raw block of silence.
Bytes aac_file() {
  // Seven header bytes and six of audio. The 13-bit length is spread over three header bytes; 13
  // contributes 0 to the first, 1 to the second and 5 << 5 to the third.
  const unsigned length = 7 + 6;
  Writer w;
  w.u8(0xff).u8(0xf1).u8(0x50).u8(0x80 | (length >> 11));
  w.u8((length >> 3) & 0xff).u8(((length & 7) << 5) | 0x1f).u8(0xfc);
  w.u8(0x21).u8(0x10).u8(0x04).u8(0x60).u8(0x8c).u8(0x1c);
  return w.out;
}

Bytes amr_file() {
  Writer w;
  w.str("#!AMR\n").u8(0x7c).u8(0x7c);  // two NO_DATA frames
  return w.out;
}

// ---- video --------------------------------------------------------------

// EBML header with the given DocType, then an empty Segment.
Bytes ebml_file(std::string_view doctype) {
  Writer body;
  body.u8(0x42).u8(0x86).u8(0x81).u8(1);   // EBMLVersion 1
  body.u8(0x42).u8(0xf7).u8(0x81).u8(1);   // EBMLReadVersion 1
  body.u8(0x42).u8(0xf2).u8(0x81).u8(4);   // EBMLMaxIDLength 4
  body.u8(0x42).u8(0xf3).u8(0x81).u8(8);   // EBMLMaxSizeLength 8
  // A size below 127 fits in one byte with the top bit set, so "webm" is announced as 0x84. The
  // body length below uses the same form: 31 bytes for webm and 35 for matroska, which gives 0x9f
  // and 0xa3.
  body.u8(0x42).u8(0x82).u8(0x80 | static_cast<unsigned>(doctype.size())).str(doctype);
  body.u8(0x42).u8(0x87).u8(0x81).u8(4);   // DocTypeVersion
  body.u8(0x42).u8(0x85).u8(0x81).u8(2);   // DocTypeReadVersion
  Writer w;
  w.u8(0x1a).u8(0x45).u8(0xdf).u8(0xa3).u8(0x80 | static_cast<unsigned>(body.size())).bytes(body.out);
  // The Segment's identifier followed by 0x80, a size of 0.
  w.u8(0x18).u8(0x53).u8(0x80).u8(0x67).u8(0x80);
  return w.out;
}

Bytes avi_file() {
  Writer avih;
  // The fields after the length add up to 56 bytes; 40000 is the time of a frame in microseconds,
  // or 25 frames a second.
  avih.str("avih").le32(56).le32(40000).zeros(12).le32(0).le32(0).zeros(8).le32(1).le32(1).zeros(16);
  Writer w;
  // With its 8-byte header avih is 64 bytes, so RIFF announces 4 + 12 + 64 = 80 and the list 4 +
  // 64 = 68.
  w.str("RIFF").le32(static_cast<std::uint32_t>(4 + 12 + avih.size())).str("AVI ");
  w.str("LIST").le32(static_cast<std::uint32_t>(4 + avih.size())).str("hdrl").bytes(avih.out);
  return w.out;
}

Bytes flv_file() {
  Writer w;
  // Version 1, flags for audio and video, the header length 9, and a zero where the size of a
  // previous tag would stand.
  w.str("FLV").u8(1).u8(5).be32(9).be32(0);
  return w.out;
}

// MPEG-2 program stream: one pack header and the end code.
Bytes mpeg_ps_file() {
  Writer w;
  // The 01 at the top of 0x44 marks the MPEG-2 form of the pack header, and the low three bits of
  // f8 say that no stuffing bytes follow.
  w.be32(0x000001ba).u8(0x44).u8(0x00).u8(0x04).u8(0x00).u8(0x04).u8(0x01).u8(0x01).u8(0x89).u8(0xc3).u8(0xf8);
  w.be32(0x000001b9);
  return w.out;
}

// MPEG-1 video: a sequence header (16x16, 25 fps) and the end code.
Bytes mpeg_video_file() {
  Writer w;
  // Width and height take 12 bits each, so 16x16 is 01 00 10. In 0x13 the high half is the aspect
  // code and the low half, 3, is the code for 25 frames a second.
  w.be32(0x000001b3).u8(0x01).u8(0x00).u8(0x10).u8(0x13).u8(0xff).u8(0xff).u8(0xe0).u8(0x18);
  w.be32(0x000001b7);
  return w.out;
}

Bytes asf_file() {
  Writer w;
  const std::uint8_t header_guid[] = {0x30, 0x26, 0xb2, 0x75, 0x8e, 0x66, 0xcf, 0x11,
                                      0xa6, 0xd9, 0x00, 0xaa, 0x00, 0x62, 0xce, 0x6c};
  w.out.assign(std::begin(header_guid), std::end(header_guid));
  // The object size of 30 counts the 16-byte identifier, this 8-byte size, the 4-byte count of
  // contained objects and two reserved bytes.
  w.le64(30).le32(0).u8(1).u8(2);
  return w.out;
}

// Three null packets of a transport stream.
Bytes ts_file() {
  Writer w;
  // Each packet is 4 + 184 = 188 bytes, so the sync byte 0x47 stands at offsets 0, 188 and 376.
  for (int i = 0; i < 3; ++i) w.u8(0x47).u8(0x1f).u8(0xff).u8(0x10).fill(184, 0xff);
  return w.out;
}

// ---- archives -----------------------------------------------------------

struct ZipEntry {
  std::string name, data;
};

// A zip archive of stored entries, with central directory.
Bytes zip_file(const std::vector<ZipEntry>& entries) {
  // Local entries go into w while their directory records collect in central, which is appended
  // once all entries are in place. Entry order is kept, which matters for formats that put a
  // "mimetype" entry first.
  Writer w, central;
  for (const ZipEntry& e : entries) {
    const Bytes data(e.data.begin(), e.data.end());
    // The offset is taken before the local header is written, because the directory must point at
    // the start of that header.
    const std::uint32_t crc = crc32_of(data), offset = static_cast<std::uint32_t>(w.size());
    const auto size = static_cast<std::uint32_t>(data.size());
    const auto name_length = static_cast<unsigned>(e.name.size());
    // Method 0 means stored, so both sizes are equal. With no extra field the name starts at byte
    // 30 of the header and the data right after it, at byte 38 for "mimetype".
    w.le32(0x04034b50).le16(20).le16(0).le16(0).le16(0).le16(0x21).le32(crc).le32(size).le32(size);
    w.le16(name_length).le16(0).str(e.name).bytes(data);
    central.le32(0x02014b50).le16(20).le16(20).le16(0).le16(0).le16(0).le16(0x21).le32(crc).le32(size);
    central.le32(size).le16(name_length).le16(0).le16(0).le16(0).le16(0).le32(0).le32(offset).str(e.name);
  }
  // Has to be read before the directory is appended, since it marks where the directory starts.
  const auto directory_offset = static_cast<std::uint32_t>(w.size());
  w.bytes(central.out);
  // With no entries this 22-byte end record is the whole archive, so an empty zip begins with 50
  // 4b 05 06 and not with the signature of a local entry.
  w.le32(0x06054b50).le16(0).le16(0).le16(static_cast<unsigned>(entries.size()));
  w.le16(static_cast<unsigned>(entries.size())).le32(static_cast<std::uint32_t>(central.size()));
  w.le32(directory_offset).le16(0);
  return w.out;
}

// The first entry of all three Office samples. They differ in the later names, which begin with
// word/, xl/ or ppt/.
const char* const kContentTypes = "<?xml version=\"1.0\"?><Types/>";

Bytes deflate_gzip() {
  const std::string text = "Sash packs its web files compressed.\n";
  z_stream z{};
  // 15 is the largest window; adding 16 asks zlib for a gzip header and trailer instead of its
  // own.
  check(deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK, "gzip");
  Bytes out(256);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  // One call must consume all input and finish the stream. If the 256 bytes were too few, it would
  // not return Z_STREAM_END and check would throw.
  check(deflate(&z, Z_FINISH) == Z_STREAM_END, "gzip");
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// An empty bzip2 stream: header for 900k blocks, the end-of-stream marker and
// a combined CRC of zero, padded to a byte.
Bytes bzip2_file() {
  Writer w;
  w.str("BZh9").u8(0x17).u8(0x72).u8(0x45).u8(0x38).u8(0x50).u8(0x90).be32(0);
  return w.out;
}

Bytes xz_file() {
  const std::string text = "Sash packs its web files compressed.\n";
  Bytes out(1024);
  // Both input and output: encoding starts at this offset, and afterwards it holds the number of
  // bytes written, to which the buffer is cut.
  std::size_t position = 0;
  check(lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const std::uint8_t*>(text.data()),
                                text.size(), out.data(), &position, out.size()) == LZMA_OK,
        "xz");
  out.resize(position);
  return out;
}

Bytes zstd_file() {
  const std::string text = "Sash packs its web files compressed.\n";
  // The bound is the worst case for this input size, so the output cannot run out of room.
  Bytes out(ZSTD_compressBound(text.size()));
  const std::size_t size = ZSTD_compress(out.data(), out.size(), text.data(), text.size(), 3);
  check(!ZSTD_isError(size), "zstd");
  out.resize(size);
  return out;
}

// An empty 7z archive: the signature header pointing at no next header.
Bytes seven_zip_file() {
  Writer start;
  start.le64(0).le64(0).le32(0);
  Writer w;
  // The checksum covers the 20 bytes of the start header and stands before them, which is why they
  // are built in a Writer of their own.
  w.u8('7').u8('z').u8(0xbc).u8(0xaf).u8(0x27).u8(0x1c).u8(0).u8(4).le32(crc32_of(start.out)).bytes(start.out);
  return w.out;
}

// An empty RAR 5 archive: signature, main archive header, end-of-archive header.
Bytes rar5_file() {
  Writer w;
  w.str("Rar!").u8(0x1a).u8(0x07).u8(0x01).u8(0x00);
  // The leading 3 is the header size counted from the type byte on; type 1 is the main header and
  // 5 the end. The checksum includes the size byte.
  const Bytes main_header{3, 1, 0, 0}, end_header{3, 5, 0, 0};
  w.le32(crc32_of(main_header)).bytes(main_header);
  w.le32(crc32_of(end_header)).bytes(end_header);
  return w.out;
}

// An empty RAR 4 archive: marker block, archive header, end block. Header
// checksums are the low 16 bits of the CRC-32 of the header after the checksum.
Bytes rar4_file() {
  Writer w;
  w.str("Rar!").u8(0x1a).u8(0x07).u8(0x00);
  Writer main_header;
  // The size 13 includes the two checksum bytes written later: 2 + 1 + 2 + 2 + 6. For the end
  // block the same count gives 7.
  main_header.u8(0x73).le16(0).le16(13).zeros(6);
  w.le16(crc32_of(main_header.out) & 0xffff).bytes(main_header.out);
  Writer end_block;
  end_block.u8(0x7b).le16(0x4000).le16(7);
  w.le16(crc32_of(end_block.out) & 0xffff).bytes(end_block.out);
  return w.out;
}

// Writes a 60-byte header of space-padded text fields, then the data. A name longer than 16
// characters would be cut.
Bytes ar_member(std::string_view name, std::string_view data) {
  Writer w;
  std::string header = std::string(name);
  header.resize(16, ' ');
  w.str(header).str("0           ").str("0     ").str("0     ").str("100644  ");
  std::string size = std::to_string(data.size());
  size.resize(10, ' ');
  w.str(size).str("`\n").str(data);
  // Members start at even offsets, so odd data gets one newline that the size field does not
  // count.
  if (data.size() % 2) w.str("\n");
  return w.out;
}

Bytes deb_file() {
  Writer w;
  // The layout is the same as in ar_file; the name of the first member is what sets a Debian
  // package apart.
  w.str("!<arch>\n").bytes(ar_member("debian-binary", "2.0\n"));
  return w.out;
}

Bytes ar_file() {
  Writer w;
  w.str("!<arch>\n").bytes(ar_member("notes.txt/", "static library member\n"));
  return w.out;
}

// An RPM package of lead, empty signature header and empty main header.
Bytes rpm_file() {
  Writer w;
  w.be32(0xedabeedb).u8(3).u8(0).be16(0).be16(1);
  std::string name = "sash-0.1-1";
  // The lead has a fixed layout, so the name is filled with zero bytes to 66, which brings the
  // lead to 96 bytes in all.
  name.resize(66, '\0');
  w.str(name).be16(1).be16(5).zeros(16);
  // The signature header and the main header, each an intro of 16 bytes with zero entries and zero
  // data.
  for (int i = 0; i < 2; ++i) w.be32(0x8eade801).be32(0).be32(0).be32(0);
  return w.out;
}

// A cabinet with one folder holding one stored file.
Bytes cab_file() {
  const std::string data = "hello\n";
  const std::string name = "hello.txt";
  // The header takes 36 bytes and the folder record 8, so files start at 44. The file record is 16
  // bytes plus the name and its zero, so data starts at 44 + 16 + 10 = 70, and the total is 70 + 8
  // + 6 = 84.
  const std::uint32_t files_offset = 36 + 8, data_offset = files_offset + 16 + static_cast<std::uint32_t>(name.size()) + 1;
  const std::uint32_t total = data_offset + 8 + static_cast<std::uint32_t>(data.size());
  Writer w;
  w.str("MSCF").le32(0).le32(total).le32(0).le32(files_offset).le32(0).u8(3).u8(1).le16(1).le16(1).le16(0);
  w.le16(0x1234).le16(0);
  w.le32(data_offset).le16(1).le16(0);
  w.le32(static_cast<std::uint32_t>(data.size())).le32(0).le16(0).le16(0x226c).le16(0x59ba).le16(0x20);
  w.str(name).u8(0);
  // The data block has no checksum, and its packed and unpacked sizes are equal because the folder
  // is stored.
  w.le32(0).le16(static_cast<unsigned>(data.size())).le16(static_cast<unsigned>(data.size())).str(data);
  return w.out;
}

// A POSIX tar archive with one file, and the two zero blocks that end it.
Bytes tar_file() {
  const std::string data = "hello\n";
  Bytes header(512, 0);
  // Copies the text without a terminator; the zero-filled header supplies it.
  const auto put = [&](std::size_t at, std::string_view text) { std::copy(text.begin(), text.end(), header.begin() + at); };
  put(0, "hello.txt");
  put(100, "0000644");
  put(108, "0000000");
  put(116, "0000000");
  // The size in octal, which has to match the six bytes of data.
  put(124, "00000000006");
  put(136, "00000000000");
  // The checksum is defined with its own field read as eight spaces, so they must be in place
  // before the sum is taken and are replaced afterwards.
  put(148, "        ");
  put(156, "0");
  put(257, "ustar");
  put(263, "00");
  unsigned sum = 0;
  for (std::uint8_t c : header) sum += c;
  char checksum[8];
  // The sum of 512 bytes is at most 130560, or 377000 in octal, so six digits are enough. A zero
  // and a space complete the field.
  std::snprintf(checksum, sizeof checksum, "%06o", sum);
  put(148, std::string_view(checksum, 6));
  header[154] = 0;
  header[155] = ' ';
  Writer w;
  // The data is filled up to a whole 512-byte block, which needs data of at most 512 bytes. The
  // archive is 2048 bytes long.
  w.bytes(header).str(data).zeros(512 - data.size()).zeros(1024);
  return w.out;
}

// ---- documents ----------------------------------------------------------

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<Bytes*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

Bytes cairo_document(bool pdf) {
  Bytes out;
  cairo_surface_t* surface = pdf ? cairo_pdf_surface_create_for_stream(append, &out, 72, 72)
                                 : cairo_ps_surface_create_for_stream(append, &out, 72, 72);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0.14, 0.78, 0.86);
  cairo_rectangle(cr, 8, 8, 56, 56);
  cairo_fill(cr);
  cairo_destroy(cr);
  // Finishing writes the rest of the document through append, so out is incomplete before this and
  // must still exist here. The status is read after it, while the surface is still there.
  cairo_surface_finish(surface);
  const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  check(ok, pdf ? "pdf" : "postscript");
  return out;
}

Bytes sqlite_file() {
  sqlite3* db = nullptr;
  check(sqlite3_open(":memory:", &db) == SQLITE_OK, "sqlite");
  // The table gives the database its first pages; a new one without content would have nothing to
  // serialise.
  sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr);
  sqlite3_int64 size = 0;
  // The result is a separate copy that stays valid after the database is closed and has to be
  // released with sqlite3_free.
  unsigned char* data = sqlite3_serialize(db, "main", &size, 0);
  sqlite3_close(db);
  check(data && size > 0, "sqlite");
  Bytes out(data, data + size);
  sqlite3_free(data);
  return out;
}

// ---- fonts --------------------------------------------------------------

// The font header table of a font with 1000 units per em.
Bytes head_table() {
  Writer w;
  w.be32(0x00010000).be32(0x00010000).be32(0).be32(0x5f0f3cf5).be16(0).be16(1000);
  w.zeros(16).be16(0).be16(0).be16(1000).be16(1000).be16(0).be16(8).be16(2).be16(0).be16(0);
  return w.out;
}

// An sfnt with the single table "head"; `version` is 00010000 (TrueType) or "OTTO".
Bytes sfnt_file(std::uint32_t version) {
  const Bytes head = head_table();
  Writer w;
  w.be32(version).be16(1).be16(16).be16(0).be16(0);
  std::uint32_t sum = 0;
  // Adds the table up as big-endian 32-bit words, wrapping on overflow, with missing bytes at the
  // end taken as zero. For 54 bytes the 14th word is half data, half zeros.
  for (std::size_t i = 0; i < head.size(); i += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k) word = word << 8 | (i + k < head.size() ? head[i + k] : 0);
    sum += word;
  }
  // The table starts at 28, after a 12-byte header and one 16-byte directory entry. The recorded
  // length is 54, without the padding.
  w.str("head").be32(sum).be32(28).be32(static_cast<std::uint32_t>(head.size())).bytes(head).zeros(2);
  return w.out;
}

Bytes woff_file() {
  const Bytes head = head_table();
  Writer w;
  // 44 bytes of header, 20 of directory, 54 of table and 2 of padding make 120. The 12 + 16 + 56
  // on the next line is the size of the same font unpacked as an sfnt.
  const std::uint32_t total = 44 + 20 + static_cast<std::uint32_t>(head.size()) + 2;
  w.str("wOFF").be32(0x00010000).be32(total).be16(1).be16(0).be32(12 + 16 + 56).be16(1).be16(0);
  w.be32(0).be32(0).be32(0).be32(0).be32(0);
  // Equal packed and original lengths mean that the table is stored without compression.
  w.str("head").be32(44 + 20).be32(static_cast<std::uint32_t>(head.size())).be32(static_cast<std::uint32_t>(head.size())).be32(0);
  w.bytes(head).zeros(2);
  return w.out;
}

Bytes woff2_file() {
  const Bytes head = head_table();
  Bytes compressed(BrotliEncoderMaxCompressedSize(head.size()) + 16);
  // Passes the capacity in and brings the compressed length back.
  std::size_t size = compressed.size();
  check(BrotliEncoderCompress(11, 22, BROTLI_MODE_FONT, head.size(), head.data(), &size, compressed.data()), "woff2");
  compressed.resize(size);
  Writer w;
  const std::uint32_t directory = 2;  // flags byte (known tag 1, "head") and a one-byte length
  const std::uint32_t total = 48 + directory + static_cast<std::uint32_t>(size);
  w.str("wOF2").be32(0x00010000).be32(total).be16(1).be16(0).be32(12 + 16 + 56);
  w.be32(static_cast<std::uint32_t>(size)).be16(1).be16(0).be32(0).be32(0).be32(0).be32(0).be32(0);
  // The length takes one byte because 54 is below 128; a longer table would need more bytes and a
  // larger directory count above.
  w.u8(1).u8(static_cast<unsigned>(head.size())).bytes(compressed);
  return w.out;
}

Bytes ttc_file() {
  Bytes font = sfnt_file(0x00010000);
  Writer w;
  // The header is 16 bytes long, so the one font starts at 16. Bytes 20 to 23 of the font hold its
  // table offset; adding 16 to the lowest turns 28 into 44 without a carry.
  w.str("ttcf").be32(0x00010000).be32(1).be32(16);
  // Table offsets in a collection count from the start of the collection.
  font[23] = static_cast<std::uint8_t>(font[23] + 16);
  w.bytes(font);
  return w.out;
}

// ---- executables --------------------------------------------------------

Bytes elf_file() {
  // Linux gives the running test program itself under this path, so the sample is the start of a
  // real executable.
  std::ifstream in("/proc/self/exe", std::ios::binary);
  Bytes out(4096);
  in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
  // Also catches a file that could not be opened, since nothing is read then.
  check(in.gcount() == 4096, "elf");
  return out;
}

// A PE32+ image with no sections: DOS header, PE signature, COFF header and
// optional header with its sixteen data directories.
Bytes pe_file() {
  Writer w;
  // The DOS header is empty up to 0x3c, where the offset of the PE signature stands: 0x40,
  // directly after this field.
  w.str("MZ").zeros(0x3c - 2).le32(0x40);
  w.str("PE").u8(0).u8(0);
  // 240 is the length of the optional header, 112 bytes of fields and 16 directories of 8 bytes.
  w.le16(0x8664).le16(0).le32(0).le32(0).le32(0).le16(240).le16(0x0022);
  w.le16(0x20b).u8(14).u8(0).le32(0).le32(0).le32(0).le32(0x1000).le32(0x1000);
  w.le64(0x140000000).le32(0x1000).le32(0x200).le16(6).le16(0).le16(0).le16(0).le16(6).le16(0).le32(0);
  w.le32(0x1000).le32(0x200).le32(0).le16(3).le16(0x8160);
  w.le64(0x100000).le64(0x1000).le64(0x100000).le64(0x1000).le32(0).le32(16);
  w.zeros(16 * 8);
  return w.out;
}

// A 64-bit Mach-O object for x86-64 with no load commands.
Bytes macho_thin() {
  Writer w;
  w.le32(0xfeedfacf).le32(0x01000007).le32(3).le32(1).le32(0).le32(0).le32(0).le32(0);
  return w.out;
}

Bytes macho_fat() {
  const Bytes thin = macho_thin();
  Writer w;
  // The header is big-endian although the slice inside is little-endian. The slice starts at 4096,
  // which agrees with the alignment of 12, given as a power of two.
  w.be32(0xcafebabe).be32(1).be32(0x01000007).be32(3).be32(4096).be32(static_cast<std::uint32_t>(thin.size())).be32(12);
  // Fills the gap from the 28 header bytes to the offset announced above.
  w.zeros(4096 - w.size()).bytes(thin);
  return w.out;
}

// A class file for "A extends java.lang.Object" with no members.
Bytes java_class_file() {
  Writer w;
  // The first four bytes equal those of macho_fat. The next word tells them apart: here it is 52,
  // the class version, there the number of architectures, 1. The pool count of 5 is one more than
  // its four entries.
  w.be32(0xcafebabe).be16(0).be16(52).be16(5);
  w.u8(1).be16(1).str("A").u8(7).be16(1);
  w.u8(1).be16(16).str("java/lang/Object").u8(7).be16(3);
  // Class and superclass refer to pool entries 2 and 4, which in turn name entries 1 and 3. The
  // four zeros are empty lists of interfaces, fields, methods and attributes.
  w.be16(0x21).be16(2).be16(4).be16(0).be16(0).be16(0).be16(0);
  return w.out;
}

Bytes wasm_file() {
  Writer w;
  // The marker and version 1 already form a complete module with no sections.
  w.u8(0).str("asm").le32(1);
  return w.out;
}

}  // namespace

// Makes every sample anew on each call, so callers that loop over the result should call it once.
// An encoder failure leaves as an exception and no list is returned.
std::vector<Fixture> real_files() {
  const auto zip_of = [](std::vector<ZipEntry> e) { return zip_file(e); };
  return {
      {"PNG", "image/png", pixbuf_file("png")},
      {"JPEG", "image/jpeg", pixbuf_file("jpeg")},
      {"TIFF", "image/tiff", pixbuf_file("tiff")},
      {"BMP", "image/bmp", pixbuf_file("bmp")},
      {"ICO", "image/vnd.microsoft.icon", pixbuf_file("ico")},
      {"GIF", "image/gif", gif_file()},
      {"WebP", "image/webp", webp_file()},
      {"JPEG 2000", "image/jp2", jp2_file()},
      {"Photoshop", "image/vnd.adobe.photoshop", psd_file()},
      {"AVIF", "image/avif", iso_media_file("avif")},
      {"HEIC", "image/heic", iso_media_file("heic")},
      {"HEIF", "image/heif", iso_media_file("mif1")},
      {"MP3 with ID3 tag", "audio/mpeg", mp3_with_id3()},
      {"MP3 frame", "audio/mpeg", mp3_frame()},
      {"AAC (ADTS)", "audio/aac", aac_file()},
      {"FLAC", "audio/flac", flac_file()},
      {"Ogg Opus", "audio/ogg", ogg_file()},
      {"WAV", "audio/wav", wav_file()},
      {"AIFF", "audio/aiff", aiff_file()},
      {"MIDI", "audio/midi", midi_file()},
      {"AMR", "audio/amr", amr_file()},
      {"M4A", "audio/mp4", iso_media_file("M4A ")},
      {"MP4", "video/mp4", iso_media_file("isom")},
      {"QuickTime", "video/quicktime", iso_media_file("qt  ")},
      {"3GP", "video/3gpp", iso_media_file("3gp4")},
      {"3G2", "video/3gpp2", iso_media_file("3g2a")},
      {"WebM", "video/webm", ebml_file("webm")},
      {"Matroska", "video/x-matroska", ebml_file("matroska")},
      {"AVI", "video/x-msvideo", avi_file()},
      {"FLV", "video/x-flv", flv_file()},
      {"MPEG program stream", "video/mpeg", mpeg_ps_file()},
      {"MPEG video", "video/mpeg", mpeg_video_file()},
      {"ASF", "video/x-ms-asf", asf_file()},
      {"MPEG transport stream", "video/mp2t", ts_file()},
      {"zip", "application/zip", zip_of({{"hello.txt", "hello\n"}})},
      {"empty zip", "application/zip", zip_of({})},
      {"Java archive", "application/java-archive", zip_of({{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\n"}})},
      {"EPUB", "application/epub+zip", zip_of({{"mimetype", "application/epub+zip"}, {"META-INF/container.xml", "<container/>"}})},
      {"OpenDocument text", "application/vnd.oasis.opendocument.text",
       zip_of({{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", "<office:document-content/>"}})},
      {"OpenDocument spreadsheet", "application/vnd.oasis.opendocument.spreadsheet",
       zip_of({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}})},
      {"OpenDocument presentation", "application/vnd.oasis.opendocument.presentation",
       zip_of({{"mimetype", "application/vnd.oasis.opendocument.presentation"}})},
      {"OpenDocument drawing", "application/vnd.oasis.opendocument.graphics",
       zip_of({{"mimetype", "application/vnd.oasis.opendocument.graphics"}})},
      {"Word document", "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
       zip_of({{"[Content_Types].xml", kContentTypes}, {"_rels/.rels", "<Relationships/>"}, {"word/document.xml", "<w:document/>"}})},
      {"Excel workbook", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
       zip_of({{"[Content_Types].xml", kContentTypes}, {"xl/workbook.xml", "<workbook/>"}})},
      {"PowerPoint presentation", "application/vnd.openxmlformats-officedocument.presentationml.presentation",
       zip_of({{"[Content_Types].xml", kContentTypes}, {"ppt/presentation.xml", "<p:presentation/>"}})},
      {"gzip", "application/gzip", deflate_gzip()},
      {"bzip2", "application/x-bzip2", bzip2_file()},
      {"xz", "application/x-xz", xz_file()},
      {"Zstandard", "application/zstd", zstd_file()},
      {"7z", "application/x-7z-compressed", seven_zip_file()},
      {"RAR 5", "application/vnd.rar", rar5_file()},
      {"RAR 4", "application/vnd.rar", rar4_file()},
      {"Debian package", "application/vnd.debian.binary-package", deb_file()},
      {"ar archive", "application/x-archive", ar_file()},
      {"RPM package", "application/x-rpm", rpm_file()},
      {"cabinet", "application/vnd.ms-cab-compressed", cab_file()},
      {"tar", "application/x-tar", tar_file()},
      {"PDF", "application/pdf", cairo_document(true)},
      {"PostScript", "application/postscript", cairo_document(false)},
      {"RTF", "application/rtf", Bytes{'{', '\\', 'r', 't', 'f', '1', ' ', 'H', 'i', '}'}},
      {"SQLite", "application/vnd.sqlite3", sqlite_file()},
      {"TrueType", "font/ttf", sfnt_file(0x00010000)},
      {"OpenType (CFF)", "font/otf", sfnt_file(0x4f54544f)},
      {"WOFF", "font/woff", woff_file()},
      {"WOFF2", "font/woff2", woff2_file()},
      {"font collection", "font/collection", ttc_file()},
      {"ELF", "application/x-executable", elf_file()},
      {"PE", "application/vnd.microsoft.portable-executable", pe_file()},
      {"Mach-O", "application/x-mach-binary", macho_thin()},
      {"universal Mach-O", "application/x-mach-binary", macho_fat()},
      {"Java class", "application/java-vm", java_class_file()},
      {"WebAssembly", "application/wasm", wasm_file()},
  };
}

}  // namespace sash::test
