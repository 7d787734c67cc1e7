// The private origin's request handler: every address is answered from the
// asset table, falling back to the index page, and nothing else is ever read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sash/assets/asset_source.hpp"
#include "sash/assets/asset_table.hpp"
#include "sash/util/http.hpp"
#include "sash/util/log.hpp"
#include "sash/assets/private_origin.hpp"

namespace sash {

struct AssetResponse {
  Bytes body;
  std::string media_type;
  std::string served_key;  // the key that was found, after any fallback
};

struct AssetLookup {
  std::string path;  // the decoded request path that keys and fallbacks are made from
  std::optional<AssetResponse> response;  // nothing when not even the index page exists
};

// Looks up a request path (as `request_path` gives it) with the fallback
// chain path, path.html, path/index.html, index.html; each miss is a debug record.
AssetLookup resolve_asset(const AssetSource& source, std::string_view request_path, const LogSink& log);

class PrivateOriginHandler {
 public:
  // One per web view; `window_origin` is fixed when the view is made.
  PrivateOriginHandler(const AssetTable& table, std::string window_origin, LogSink log = {},
                       std::string protocol = std::string(kPrivateProtocol));

  // The table must outlive the handler.
  PrivateOriginHandler(const AssetTable&&, std::string, LogSink = {}, std::string = {}) = delete;

  // Only the address is read: every method, header set and body gets the same answer.
  HttpResponse handle(const HttpRequest& request) const { return handle(request.uri); }
  HttpResponse handle(std::string_view address) const;

 private:
  AssetSource source_;
  std::string window_origin_;
  LogSink log_;
  std::string protocol_;
};

}  // namespace sash
