// The IPC endpoint: HTTP requests that carry calls, read into call records,
// and the responses that carry replies back.
#pragma once

#include <optional>
#include <string_view>
#include <variant>

#include "sash/call.hpp"
#include "sash/util/http.hpp"

namespace sash::bridge {

// Reads a request to the endpoint. A POST that passes every check becomes a
// call record for dispatch; anything else becomes the response to send at
// once: 200 to OPTIONS, 405 to other methods, 500 with the reason as plain
// text when the request cannot be read. The request is taken by value so that
// a byte body moves into the payload without a copy; pass it with std::move.
//
// Header names in the record are lower case, and repeated headers are joined
// with ", ", as HTTP allows.
std::variant<CallRecord, HttpResponse> read_endpoint_request(HttpRequest request);

// What a request's method alone decides, before the web view behind it or
// anything else is looked at: 200 to OPTIONS, 405 to any method but POST.
// Nothing for a POST.
std::optional<HttpResponse> endpoint_method_response(const HttpRequest& request);

// The response that carries a dispatcher's reply (status 200 either way).
HttpResponse endpoint_response(Reply reply);

// A 500 answer with a plain-text reason.
HttpResponse endpoint_error_response(std::string_view message);

// The answer when the web view that owns a request is gone.
HttpResponse webview_gone_response();

}  // namespace sash::bridge
