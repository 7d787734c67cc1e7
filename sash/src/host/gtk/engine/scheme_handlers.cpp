#include "engine/scheme_handlers.hpp"

#include <libsoup/soup.h>

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <variant>

#include "base/main_thread.hpp"
#include "engine/view_caller.hpp"
#include "sash/bridge/endpoint.hpp"

namespace sash::gtk {
namespace {

HttpRequest read_request_head(WebKitURISchemeRequest* request) {
  HttpRequest out;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  out.method = method ? method : "GET";
  out.uri = webkit_uri_scheme_request_get_uri(request);
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    SoupMessageHeadersIter iter;
    soup_message_headers_iter_init(&iter, headers);
    const char *name, *value;
    while (soup_message_headers_iter_next(&iter, &name, &value)) out.headers.emplace_back(name, value);
  }
  return out;
}

void finish(WebKitURISchemeRequest* request, HttpResponse response) {
  // The body moves into the stream without a copy; the stream frees it.
  // Its place is read after the move: a short text lives inside its string.
  using Held = std::variant<Bytes, std::string>;
  auto* body = new Held(std::move(response.body).release());
  const auto [data, size] = std::visit(
      [](const auto& held) { return std::pair<const void*, std::size_t>(held.data(), held.size()); }, *body);
  GBytesPtr bytes(g_bytes_new_with_free_func(data, size, [](gpointer held) { delete static_cast<Held*>(held); },
                                             body));
  const auto length = static_cast<gint64>(g_bytes_get_size(bytes.get()));
  auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  auto reply = adopt(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(reply.get(), static_cast<guint>(response.status), nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : response.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
    if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0)
      webkit_uri_scheme_response_set_content_type(reply.get(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(reply.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, reply.get());
}

void serve_private_origin(WebKitURISchemeRequest* request, gpointer data) {
  auto& services = *static_cast<WebViewServices*>(data);
  const ViewCaller* caller = view_caller(webkit_uri_scheme_request_get_web_view(request));
  // Views the program did not make (engine popups) have no window origin of their own.
  const std::string origin = caller ? caller->window_origin : "null";
  finish(request, services.serve_private_origin(origin, read_request_head(request)));
}

// Memory running out for one call (its body, what is made of it) answers
// that call alone; nothing is thrown into the engine.
template <class Work>
void guarded(WebKitURISchemeRequest* request, Work work) {
  try {
    work();
  } catch (const std::bad_alloc&) {
    finish(request, bridge::endpoint_error_response("no memory left for the call"));
  }
}

// Appends what the stream has ready without waiting. True when the body is
// complete (or broken: what was read is kept, as before); false when the rest
// must be waited for.
bool read_ready(GInputStream* input, Bytes& out) {
  // The engine's body stream is pollable, and a body held in memory (every
  // fetch with a text, an array buffer or a typed array) is read here in one
  // go, with no trip through the main loop per chunk.
  if (!G_IS_POLLABLE_INPUT_STREAM(input) || !g_pollable_input_stream_can_poll(G_POLLABLE_INPUT_STREAM(input)))
    return false;
  // Read into a chunk that is never initialised and append what came:
  // making room in `out` first would zero-fill it, 128 KiB for a call of a
  // few bytes (one chunk for the body, one for the read that finds its end).
  // The chunk stays in the processor's cache, so the copy out of it is the
  // one that costs.
  constexpr std::size_t kChunk = 64 * 1024;
  auto chunk = std::make_unique_for_overwrite<std::uint8_t[]>(kChunk);
  for (;;) {
    GError* error = nullptr;
    const gssize read =
        g_pollable_input_stream_read_nonblocking(G_POLLABLE_INPUT_STREAM(input), chunk.get(), kChunk, nullptr, &error);
    GErrorPtr owned(error);
    if (read > 0) {
      // The stream says nothing of the body's size. Room for four times what
      // came so far, reserved (never initialised) when it runs out, moves a
      // large body a third of its size on the way, where doubling would move
      // it all over again.
      const auto more = static_cast<std::size_t>(read);
      if (out.capacity() - out.size() < more) out.reserve(std::max(out.size() + more, 4 * out.size()));
      out.insert(out.end(), chunk.get(), chunk.get() + more);
      continue;
    }
    return read == 0 || !g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK);
  }
}

// Reads the whole request body without blocking the loop, then calls `done`:
// at once when the engine has it all in memory, otherwise when it has arrived.
void read_body(WebKitURISchemeRequest* request, std::function<void(Bytes)> done) {
  GObjectPtr<GInputStream> body = adopt(webkit_uri_scheme_request_get_http_body(request));
  if (!body) {
    done({});
    return;
  }
  Bytes ready;
  if (read_ready(body.get(), ready)) {
    done(std::move(ready));
    return;
  }
  struct Read {
    GObjectPtr<WebKitURISchemeRequest> request;
    Bytes head;
    GObjectPtr<GInputStream> input;
    GObjectPtr<GOutputStream> sink;
    std::function<void(Bytes)> done;
  };
  auto* read = new Read{retain(request), std::move(ready), std::move(body),
                        adopt(g_memory_output_stream_new_resizable()), std::move(done)};
  g_output_stream_splice_async(
      read->sink.get(), read->input.get(),
      static_cast<GOutputStreamSpliceFlags>(G_OUTPUT_STREAM_SPLICE_CLOSE_SOURCE | G_OUTPUT_STREAM_SPLICE_CLOSE_TARGET),
      G_PRIORITY_DEFAULT, nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Read> read(static_cast<Read*>(data));
        GError* error = nullptr;
        g_output_stream_splice_finish(read->sink.get(), result, &error);
        GErrorPtr owned(error);
        auto* memory = G_MEMORY_OUTPUT_STREAM(read->sink.get());
        const auto* bytes = static_cast<const std::uint8_t*>(g_memory_output_stream_get_data(memory));
        guarded(read->request.get(), [&] {
          read->head.insert(read->head.end(), bytes, bytes + g_memory_output_stream_get_data_size(memory));
          read->done(std::move(read->head));
        });
      },
      read);
}

CallSource source_of(WebKitURISchemeRequest* request) {
  const ViewCaller* caller = view_caller(webkit_uri_scheme_request_get_web_view(request));
  return caller ? caller->source : CallSource{};
}

void serve_endpoint(WebKitURISchemeRequest* request, gpointer data) {
  auto& services = *static_cast<WebViewServices*>(data);
  const std::shared_ptr<WebKitURISchemeRequest> held(retain(request).release(), GObjectUnref());
  const auto serve = [&services, held](HttpRequest call) {
    guarded(held.get(), [&] {
      services.serve_endpoint(source_of(held.get()), std::move(call), [held](HttpResponse response) {
        run_on_main_thread([held, response = std::move(response)]() mutable { finish(held.get(), std::move(response)); });
      });
    });
  };
  HttpRequest head = read_request_head(request);
  if (!services.endpoint_reads_body(source_of(request), head)) return serve(std::move(head));
  guarded(request, [&] {
    read_body(request, [serve, head = std::move(head)](Bytes body) mutable {
      head.body = std::move(body);
      serve(std::move(head));
    });
  });
}

}  // namespace

void register_scheme_handlers(WebKitWebContext* context, WebViewServices& services) {
  webkit_web_context_register_uri_scheme(context, kPrivateScheme, serve_private_origin, &services, nullptr);
  webkit_web_context_register_uri_scheme(context, kEndpointScheme, serve_endpoint, &services, nullptr);
  // Secure and CORS-enabled, never local: a local scheme is blocked from http
  // pages, and the hosted application must reach the endpoint.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  for (const char* scheme : {kPrivateScheme, kEndpointScheme}) {
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
  }
}

}  // namespace sash::gtk
