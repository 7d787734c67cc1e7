// Image files through the platform's loader: what a file claims about its
// size is checked before any pixel is decoded.
#include <gtest/gtest.h>

#include <gio/gio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/pixbuf_decoder.hpp"

namespace sash::gtk {
namespace {

std::uint32_t crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string big_endian(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

std::string chunk(const std::string& type, const std::string& data) {
  return big_endian(static_cast<std::uint32_t>(data.size())) + type + data + big_endian(crc32(type + data));
}

std::string zlib(const std::string& bytes) {
  GObjectPtr<GOutputStream> memory = adopt(g_memory_output_stream_new_resizable());
  GObjectPtr<GZlibCompressor> compressor = adopt(g_zlib_compressor_new(G_ZLIB_COMPRESSOR_FORMAT_ZLIB, 9));
  GObjectPtr<GOutputStream> out = adopt(g_converter_output_stream_new(memory.get(), G_CONVERTER(compressor.get())));
  g_output_stream_write_all(out.get(), bytes.data(), bytes.size(), nullptr, nullptr, nullptr);
  g_output_stream_close(out.get(), nullptr, nullptr);
  auto* data = static_cast<const char*>(g_memory_output_stream_get_data(G_MEMORY_OUTPUT_STREAM(memory.get())));
  return std::string(data, g_memory_output_stream_get_data_size(G_MEMORY_OUTPUT_STREAM(memory.get())));
}

// A whole, valid black-and-white PNG of `width` by `height` pixels, all black:
// a few kilobytes however large it claims to be.
Bytes png(std::uint32_t width, std::uint32_t height) {
  const std::string row(1 + (width + 7) / 8, '\0');  // filter "none", then the pixels
  std::string rows;
  rows.reserve(row.size() * height);
  for (std::uint32_t y = 0; y < height; ++y) rows += row;
  const std::string header = big_endian(width) + big_endian(height) + std::string{1, 0, 0, 0, 0};  // 1-bit grey
  const std::string file =
      "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", zlib(rows)) + chunk("IEND", "");
  return Bytes(file.begin(), file.end());
}

// The decoder's answer in a child process that may take `spare` more bytes of
// memory than it has: "ok W by H", or the error.
std::string decode_with_little_memory(const Bytes& encoded, std::uint64_t spare) {
  int report[2];
  if (::pipe(report) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    std::uint64_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t limit = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)) + spare;
    const rlimit memory{limit, limit};
    ::setrlimit(RLIMIT_AS, &memory);
    const auto decoded = PixbufDecoder().decode(encoded);
    const std::string text = decoded ? "ok " + std::to_string(decoded->width) + " by " + std::to_string(decoded->height)
                                     : decoded.error();
    [[maybe_unused]] const auto written = ::write(report[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(report[1]);
  std::string text;
  std::array<char, 4096> buffer{};
  for (ssize_t n; (n = ::read(report[0], buffer.data(), buffer.size())) > 0;) text.append(buffer.data(), n);
  ::close(report[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return "the child ended with signal " + std::to_string(WTERMSIG(status)) + ": " + text;
  return text;
}

TEST(PixbufDecoder, ASizeBeyondTheLimitsIsRefusedBeforeAnyPixelIsDecoded) {
  // With 64 MiB to spare the decoder cannot set aside the pixels of a
  // 16,000-by-16,000 image (768 MB even as grey bytes), so only a refusal
  // before decoding reads as the size limit.
  constexpr std::uint64_t kSpare = 64ull << 20;
  struct Case {
    std::uint32_t width, height;
    std::string expected;
  } cases[] = {
      {16000, 16000, "an image of 16000 by 16000 pixels exceeds 268435456 bytes of RGBA"},
      {16385, 1, "an image may be at most 16384 pixels wide and high, not 16385 by 1"},
      {1, 20000, "an image may be at most 16384 pixels wide and high, not 1 by 20000"},
      {300, 200, "ok 300 by 200"},  // within the limits, decoded as before
  };
  for (const auto& c : cases) {
    const Bytes file = png(c.width, c.height);
    EXPECT_LT(file.size(), 64u * 1024) << c.width << " by " << c.height;
    EXPECT_EQ(decode_with_little_memory(file, kSpare), c.expected) << c.width << " by " << c.height;
  }
}

}  // namespace
}  // namespace sash::gtk
