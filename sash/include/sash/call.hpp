// What a page's call becomes on the native side, and the one reply it gets.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "sash/bytes.hpp"
#include "sash/util/url.hpp"

namespace sash {

using Json = nlohmann::json;

// Arguments of a call: a JSON value, or raw bytes from an octet-stream body.
using Payload = std::variant<Json, Bytes>;

// JSON text of a value; text that is not valid UTF-8 is written with U+FFFD
// instead of failing, since page text reaches here unchecked.
inline std::string to_json_text(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Numbers of a payload written as integers too wide for 64 bits. The JSON
// value holds the nearest double; their text as written is kept here, by JSON
// pointer into the payload ("/name", "/list/0"), for messages that quote them.
using WideIntegers = std::map<std::string, std::string>;

struct CallRecord {
  std::string command;                         // as the page sent it
  std::uint32_t callback = 0;                  // success callback identifier
  std::uint32_t error = 0;                     // error callback identifier
  Payload payload = Json::object();
  WideIntegers wide_integers;                  // of a JSON payload
  std::map<std::string, std::string> headers;  // request headers / options.headers
  Url page_address;                            // Origin header, or the posting page's address
  std::string invoke_key;
};

// The one answer to a call. The body of a success is JSON text or bytes; the
// body of an error is JSON text (every error of this framework is a JSON string).
struct Reply {
  enum class Status { ok, error };
  Status status = Status::ok;
  std::variant<std::string, Bytes> body = std::string("null");

  static Reply success(const Json& value) { return {Status::ok, to_json_text(value)}; }
  static Reply success_bytes(Bytes bytes) { return {Status::ok, std::move(bytes)}; }
  static Reply failure(const std::string& text) { return {Status::error, to_json_text(Json(text))}; }
  bool ok() const { return status == Status::ok; }
};

// Called exactly once per call, possibly later and from another thread.
using Responder = std::function<void(Reply)>;

// Where a call came from: the window and web view that carried it.
struct CallSource {
  std::string window_label;
  std::string webview_label;
};

// The native side of the bridge hands every call it has read to a dispatcher.
class Dispatcher {
 public:
  virtual ~Dispatcher() = default;
  virtual void dispatch(CallRecord call, const CallSource& source, Responder respond) = 0;
};

}  // namespace sash
