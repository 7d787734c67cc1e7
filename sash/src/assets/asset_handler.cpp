/*
 * Answers a request address with an asset: handle cuts the path out of the address, resolve_asset
 * tries it under several keys, and the outcome becomes a 200 or a 500. Both responses name the
 * window origin, without which a page of that origin could not read a body fetched from another
 * one.
 */
#include "sash/assets/asset_handler.hpp"

#include "sash/assets/asset_key.hpp"
#include "sash/assets/mime.hpp"
#include "sash/util/text.hpp"

namespace sash {

AssetLookup resolve_asset(const AssetSource& source, std::string_view request_path, const LogSink& log) {
  // One trailing slash goes before decoding, so "/docs/" and "/docs" share their candidates, and
  // "/" ends up empty, which means index.html.
  if (request_path.ends_with('/')) request_path.remove_suffix(1);
  std::string path = utf8_lossy(percent_decode(request_path));
  if (path.empty()) {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }

  // Tried in order: "docs" gives docs, docs.html, docs/index.html and then index.html, so an
  // unknown path still gets the root page. The lookup stays without a response when that yields no
  // bytes either.
  const std::string candidates[] = {path, path + ".html", path + "/index.html", "index.html"};
  AssetLookup lookup{path, std::nullopt};
  for (std::size_t i = 0; i < std::size(candidates); ++i) {
    std::string key = asset_key(candidates[i]);
    if (std::optional<Bytes> bytes = source.get(key)) {
      // Pages go out as valid UTF-8; other files byte for byte.
      if (key.ends_with(".html")) *bytes = to_bytes(utf8_lossy(as_text(*bytes)));
      // The entry exists, since get has just found this key. The suffix rule sees the requested
      // path, not the key that matched.
      std::string type(served_media_type(source.table().find(key)->sniffed_type, path));
      lookup.response = AssetResponse{std::move(*bytes), std::move(type), std::move(key)};
      return lookup;
    }
    if (i + 1 < std::size(candidates))
      log_to(log, LogLevel::debug, "Asset `" + path + "` not found; fallback to " + candidates[i + 1]);
  }
  return lookup;
}

PrivateOriginHandler::PrivateOriginHandler(const AssetTable& table, std::string window_origin, LogSink log,
                                           std::string protocol)
    : source_(table), window_origin_(std::move(window_origin)), log_(std::move(log)),
      protocol_(std::move(protocol)) {}

HttpResponse PrivateOriginHandler::handle(std::string_view address) const {
  AssetLookup lookup = resolve_asset(source_, request_path(address, protocol_), log_);
  if (!lookup.response) {
    const std::string message = "asset not found: " + lookup.path;
    log_to(log_, LogLevel::error, message);
    return HttpResponse{500,
                        {{"Content-Type", "text/plain"}, {"Access-Control-Allow-Origin", window_origin_}},
                        to_bytes(message)};
  }
  AssetResponse& found = *lookup.response;
  return HttpResponse{200,
                      {{"Access-Control-Allow-Origin", window_origin_}, {"Content-Type", found.media_type}},
                      std::move(found.body)};
}

}  // namespace sash
