/*
 * Serves test pages over HTTP from a libsoup server on a thread of its own, and queues what
 * arrives so that the test can wait for it. The test thread fills the page table, handle() answers
 * from it on the server thread, and requests and page reports come back through named queues. One
 * mutex guards this shared state, and one condition variable announces both startup and new
 * entries. The constructor blocks until the server listens or has failed to; the destructor stops
 * the loop and joins the thread before freeing the state.
 */
#include "harness/page_server.hpp"

#include <libsoup/soup.h>

#include <deque>
#include <stdexcept>

namespace e2e {

// Shared by the server thread and the test's threads. `context` and `loop` are set before
// `started` turns true, so they can be read without the lock after the constructor has waited for
// it.
struct PageServer::Impl {
  std::mutex mutex;
  std::condition_variable changed;
  struct Page {
    std::string type, body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::size_t> sent;  // cut off after this many bytes of the body
  };
  std::map<std::string, Page> pages;
  // Keyed by report name, or by "request " and the path for other requests: next_report("request
  // /a") waits for a request for /a.
  std::map<std::string, std::deque<json>> reports;
  int port = 0;
  bool started = false;
  GMainContext* context = nullptr;
  GMainLoop* loop = nullptr;
  std::thread thread;

  // Written straight to the connection: the server would finish the body.
  static void cut_off(SoupServerMessage* msg, const Page& page) {
    // Content-Length names the whole body although less follows. With a body of 1000 bytes and
    // `sent` 100, the client is promised 1000, gets 100 and then sees the connection close.
    std::string response = "HTTP/1.1 200 OK\r\nContent-Type: " + page.type +
                           "\r\nContent-Length: " + std::to_string(page.body.size()) + "\r\nConnection: close\r\n";
    for (const auto& [name, value] : page.headers) response += name + ": " + value + "\r\n";
    response += "\r\n" + page.body.substr(0, *page.sent);
    // From here libsoup no longer handles the connection and the stream belongs to this function,
    // which must close and release it.
    GIOStream* stream = soup_server_message_steal_connection(msg);
    g_output_stream_write_all(g_io_stream_get_output_stream(stream), response.data(), response.size(), nullptr,
                              nullptr, nullptr);
    g_io_stream_close(stream, nullptr, nullptr);
    g_object_unref(stream);
  }

  static void handle(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer data) {
    auto* self = static_cast<Impl*>(data);
    const std::string p = path;
    // Keeps the browser from answering a repeated visit from its cache, so each one reaches the
    // server and is queued.
    soup_message_headers_replace(soup_server_message_get_response_headers(msg), "Cache-Control", "no-store");
    if (p.rfind("/report/", 0) == 0) {
      SoupMessageBody* body = soup_server_message_get_request_body(msg);
      GBytes* bytes = soup_message_body_flatten(body);
      gsize size = 0;
      const char* text = static_cast<const char*>(g_bytes_get_data(bytes, &size));
      // Exceptions are turned off: text that is not JSON becomes a discarded value in the queue
      // instead of an exception thrown through libsoup's C code. An empty body may come as a null
      // pointer, hence the fallback.
      json value = json::parse(std::string(text ? text : "", size), nullptr, false);
      g_bytes_unref(bytes);
      {
        std::lock_guard lock(self->mutex);
        // "/report/" has 8 characters, so "/report/done" is queued under "done".
        self->reports[p.substr(8)].push_back(std::move(value));
      }
      self->changed.notify_all();
      soup_server_message_set_status(msg, 204, nullptr);
      return;
    }
    {
      SoupMessageBody* body = soup_server_message_get_request_body(msg);
      GBytes* bytes = soup_message_body_flatten(body);
      gsize size = 0;
      const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
      SoupMessageHeaders* headers = soup_server_message_get_request_headers(msg);
      const char* type = soup_message_headers_get_one(headers, "Content-Type");
      const char* via = soup_message_headers_get_one(headers, "Via");
      json request = {{"method", soup_server_message_get_method(msg)},
                      {"type", type ? type : ""},
                      {"body", std::string(data ? data : "", size)}};
      if (via) request["via"] = via;
      g_bytes_unref(bytes);
      std::lock_guard lock(self->mutex);
      // Queued before the page is looked up, so requests that end in 404 are recorded as well.
      self->reports["request " + p].push_back(std::move(request));
    }
    self->changed.notify_all();
    std::unique_lock lock(self->mutex);
    auto it = self->pages.find(p);
    if (it == self->pages.end()) {
      soup_server_message_set_status(msg, 404, nullptr);
      return;
    }
    if (it->second.sent) {
      // Copied because the lock is released before the write, and page() may replace the entry
      // meanwhile.
      const Page page = it->second;
      lock.unlock();  // the write waits on the client
      cut_off(msg, page);
      return;
    }
    bool moved = false;
    for (const auto& [name, value] : it->second.headers) {
      soup_message_headers_replace(soup_server_message_get_response_headers(msg), name.c_str(), value.c_str());
      // A page with a Location header, in whatever letter case, is answered as a redirect with
      // 302.
      moved = moved || g_ascii_strcasecmp(name.c_str(), "Location") == 0;
    }
    soup_server_message_set_status(msg, moved ? 302 : 200, nullptr);
    // The body is copied into the response while the lock is held, so the page can be replaced
    // before the client has received it.
    soup_server_message_set_response(msg, it->second.type.c_str(), SOUP_MEMORY_COPY, it->second.body.data(),
                                     it->second.body.size());
  }
};

PageServer::PageServer(int wanted_port) : impl_(new Impl) {
  impl_->thread = std::thread([impl = impl_, wanted_port] {
    impl->context = g_main_context_new();
    // Must come before the server is made: its sockets attach to the thread's default context,
    // which makes the handler run on this thread.
    g_main_context_push_thread_default(impl->context);
    SoupServer* server = soup_server_new(nullptr, nullptr);
    soup_server_add_handler(server, nullptr, Impl::handle, impl, nullptr);
    GError* error = nullptr;
    int port = -1;
    // A wanted port of 0 lets the system choose, and the real one is read back from the server's
    // address. IPv4 only, to match the address in origin().
    if (soup_server_listen_local(server, wanted_port, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
      GSList* uris = soup_server_get_uris(server);
      port = g_uri_get_port(static_cast<GUri*>(uris->data));
      g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    } else {
      g_clear_error(&error);
    }
    impl->loop = g_main_loop_new(impl->context, FALSE);
    {
      std::lock_guard lock(impl->mutex);
      impl->port = port;
      impl->started = true;
    }
    impl->changed.notify_all();
    // When listening failed the port is -1, so the loop is skipped and the thread goes straight to
    // its cleanup.
    if (port > 0) g_main_loop_run(impl->loop);
    soup_server_disconnect(server);
    g_object_unref(server);
    g_main_loop_unref(impl->loop);
    g_main_context_pop_thread_default(impl->context);
    g_main_context_unref(impl->context);
  });
  std::unique_lock lock(impl_->mutex);
  // `started` is set on failure too, so this wait ends either way and the port tells which it was.
  impl_->changed.wait(lock, [&] { return impl_->started; });
  if (impl_->port <= 0) throw std::runtime_error("the test server could not listen on loopback");
}

PageServer::~PageServer() {
  // The quit runs on the server thread as an event of its context. If the loop is not running yet,
  // the event waits there and is handled once it does, so the quit is not lost.
  g_main_context_invoke(impl_->context, [](gpointer loop) -> gboolean {
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_REMOVE;
  }, impl_->loop);
  // The thread uses the state up to its last line, so it must have ended before the delete.
  impl_->thread.join();
  delete impl_;
}

std::string PageServer::origin() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }
std::string PageServer::url(const std::string& path) const { return origin() + path; }

void PageServer::page(const std::string& path, std::string body, std::string type,
                      std::vector<std::pair<std::string, std::string>> headers) {
  std::lock_guard lock(impl_->mutex);
  // Replaces any earlier page at this path whole. `sent` stays empty, which selects the normal
  // answer in handle().
  impl_->pages[path] = {std::move(type), std::move(body), std::move(headers)};
}

void PageServer::cut_page(const std::string& path, std::string body, std::size_t sent, std::string type,
                          std::vector<std::pair<std::string, std::string>> headers) {
  std::lock_guard lock(impl_->mutex);
  impl_->pages[path] = {std::move(type), std::move(body), std::move(headers), sent};
}

std::string PageServer::report_function() const {
  // The address is absolute and the mode no-cors, so pages of other origins can report here too.
  // An undefined value is sent as null, as JSON.stringify would give no text for it.
  return "function report(name, value) { return fetch('" + origin() +
         "/report/' + name, {method: 'POST', mode: 'no-cors', body: JSON.stringify(value === undefined ? null : value)}); }";
}

std::optional<json> PageServer::next_report(const std::string& name, std::chrono::milliseconds timeout) {
  std::unique_lock lock(impl_->mutex);
  // All names share one condition variable, so a wake-up may be for another queue; the test on
  // this name's queue sorts that out.
  if (!impl_->changed.wait_for(lock, timeout, [&] { return !impl_->reports[name].empty(); })) return std::nullopt;
  json value = std::move(impl_->reports[name].front());
  impl_->reports[name].pop_front();
  return value;
}

std::optional<json> PageServer::next_report_where(const std::string& name,
                                                  const std::function<bool(const json&)>& wanted,
                                                  std::chrono::milliseconds timeout) {
  // One deadline covers all rounds: with a timeout of 5 s, an unwanted report after 2 s leaves
  // about 3 s for the next.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= std::chrono::milliseconds(0)) return std::nullopt;
    auto report = next_report(name, left);
    // Reports that are not wanted have already left the queue and are dropped. An empty result
    // means the time ran out.
    if (!report || wanted(*report)) return report;
  }
}

const char* PageServer::report_script() {
  // The address is relative, so this script reports to the server its page came from.
  return "<script>function report(name, value) {"
         " return fetch('/report/' + name, {method: 'POST', body: JSON.stringify(value === undefined ? null : value)});"
         " }</script>";
}

}  // namespace e2e
