/*
 * Makes images from raw pixels, encoded bytes or a file, and gives their pixels and size back to
 * pages. The three ways of making one end in hold(), which stores the image under the calling
 * webview's label and answers with its id. The reading commands go through on_image(), which looks
 * the id up under that same label.
 */
#include <filesystem>
#include <fstream>
#include <iterator>

#include "geometry_json.hpp"
#include "resource_args.hpp"
#include "sash/areas/builtin_areas.hpp"
#include "sash/areas/image.hpp"

namespace sash {
namespace {

// Image files larger than this are refused before they are read.
constexpr std::uintmax_t kMaxImageFile = 64ull * 1024 * 1024;

Result<Bytes> read_image_file(const std::string& path) {
  std::error_code failed;
  // The error_code overload reports a missing or unreadable file as a value instead of throwing,
  // and the size is known before any bytes are loaded.
  const auto size = std::filesystem::file_size(path, failed);
  if (failed) return fail("cannot read `" + path + "`: " + failed.message());
  if (size > kMaxImageFile)
    return fail("the file `" + path + "` has " + std::to_string(size) + " bytes; images of at most " +
                std::to_string(kMaxImageFile) + " bytes are read");
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot open `" + path + "` for reading");
  // The extra parentheses around the first iterator keep this line from being parsed as a function
  // declaration.
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return fail("cannot read `" + path + "`");
  return bytes;
}

// Answers with the new image's id, or the reason there is none.
void hold(ResourceTable& resources, const Invocation& invocation, const Resolver& resolver,
          Result<RgbaImage> pixels) {
  if (!pixels) return resolver.reject(pixels.error());
  resolver.resolve(resources.add(invocation.source.webview_label, std::make_shared<Image>(std::move(*pixels))));
}

// A command that reads one image of the calling page.
CommandArea::Command on_image(ResourceTable& resources, std::string command,
                              void (*answer)(const RgbaImage&, const Resolver&)) {
  // `answer` is a plain function pointer, so the lambdas passed for it cannot capture anything.
  // The command name is kept because errors about the `rid` argument quote it.
  return [&resources, command = std::move(command), answer](Invocation& invocation, const Resolver& resolver) {
    const auto rid = rid_argument(invocation.call, command);
    if (!rid) return resolver.reject(rid.error());
    // The shared pointer found here keeps the image alive while `answer` reads its pixels.
    const auto image = resources.find_as<Image>(invocation.source.webview_label, *rid, "Image");
    if (!image) return resolver.reject(image.error());
    answer((*image)->pixels(), resolver);
  };
}

}  // namespace

// The handlers borrow `resources` and `decoder`, which have to outlive the area; `readable` is
// moved into the one handler that uses it.
std::unique_ptr<CommandArea> make_image_area(ResourceTable& resources, const ImageDecoder& decoder,
                                             ReadablePaths readable) {
  auto area = std::make_unique<CommandArea>("image");
  area->add("new", [&resources](Invocation& invocation, const Resolver& resolver) {
    const auto rgba = bytes_argument(invocation.call, "new", "rgba");
    if (!rgba) return resolver.reject(rgba.error());
    const auto width = count_argument(invocation.call, "new", "width");
    if (!width) return resolver.reject(width.error());
    const auto height = count_argument(invocation.call, "new", "height");
    if (!height) return resolver.reject(height.error());
    hold(resources, invocation, resolver, make_rgba_image(std::move(*rgba), *width, *height));
  });
  area->add("from_bytes", [&resources, &decoder](Invocation& invocation, const Resolver& resolver) {
    const auto bytes = bytes_argument(invocation.call, "from_bytes", "bytes");
    if (!bytes) return resolver.reject(bytes.error());
    // Empty input gets its own message here and does not reach the decoder.
    if (bytes->empty()) return resolver.reject("no image bytes were given");
    hold(resources, invocation, resolver, decoder.decode(*bytes));
  });
  area->add("from_path", [&resources, &decoder, readable = std::move(readable)](Invocation& invocation,
                                                                                 const Resolver& resolver) {
    const auto path = Args(invocation.call, "from_path").text("path");
    if (!path) return resolver.reject(path.error());
    const auto allowed = readable.check(*path);
    if (!allowed) return resolver.reject(allowed.error());
    // The file opened is the path that check() returned, not the text the page sent; the decoding
    // error below quotes the page's own text.
    const auto bytes = read_image_file(*allowed);
    if (!bytes) return resolver.reject(bytes.error());
    auto pixels = decoder.decode(*bytes);
    if (!pixels) return resolver.reject("`" + *path + "` is no image this platform reads: " + pixels.error());
    hold(resources, invocation, resolver, std::move(pixels));
  });
  area->add("rgba", on_image(resources, "rgba", [](const RgbaImage& image, const Resolver& resolver) {
    // The pixels go out through resolve_bytes(), not as a Json value like the size below.
    resolver.resolve_bytes(image.rgba);
  }));
  area->add("size", on_image(resources, "size", [](const RgbaImage& image, const Resolver& resolver) {
    resolver.resolve(size_json({image.width, image.height}));
  }));
  return area;
}

}  // namespace sash
