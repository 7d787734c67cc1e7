// vornaset-hosted: serves the stand-in hosted application on loopback.
//   vornaset-hosted [--port N]     (0 or absent: any free port)
// Prints "http://127.0.0.1:<port>/vornaset" on its first line once it listens.
#include <libsoup/soup.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "hosted_site.hpp"

namespace {

// Picks the body by exact path, then checks the method, so a POST to an unknown path gets 404 and
// one to a known path 405. HEAD takes the same route as GET.
void serve(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer) {
  const std::string_view p = path;
  std::string_view body;
  const char* type = "text/html; charset=utf-8";
  if (p == "/vornaset" || p == "/vornaset/") {
    body = hosted::site::index_html;
  } else if (p == "/vornaset/app.js") {
    body = hosted::site::app_js;
    type = "text/javascript";
  } else if (p == "/vornaset/style.css") {
    body = hosted::site::style_css;
    type = "text/css";
  } else {
    soup_server_message_set_status(msg, 404, nullptr);
    soup_server_message_set_response(msg, "text/plain", SOUP_MEMORY_STATIC, "not found", 9);
    return;
  }
  if (std::strcmp(soup_server_message_get_method(msg), "GET") != 0 &&
      std::strcmp(soup_server_message_get_method(msg), "HEAD") != 0) {
    soup_server_message_set_status(msg, 405, nullptr);
    return;
  }
  soup_message_headers_replace(soup_server_message_get_response_headers(msg), "Cache-Control", "no-store");
  soup_server_message_set_status(msg, 200, nullptr);
  // Static memory is neither copied nor freed by libsoup, so the page bytes must outlive the
  // response.
  soup_server_message_set_response(msg, type, SOUP_MEMORY_STATIC, body.data(), body.size());
}

}  // namespace

int main(int argc, char** argv) {
  guint port = 0;
  for (int i = 1; i < argc; ++i) {
    // A trailing --port with no value falls through to the usage message and status 2.
    if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
      port = static_cast<guint>(std::strtoul(argv[++i], nullptr, 10));
    } else {
      std::fprintf(stderr, "usage: %s [--port N]\n", argv[0]);
      return 2;
    }
  }
  SoupServer* server = soup_server_new("server-header", "vornaset-hosted", nullptr);
  // The null path registers serve for every address, which is why it answers 404 itself.
  soup_server_add_handler(server, nullptr, serve, nullptr, nullptr);
  GError* error = nullptr;
  if (!soup_server_listen_local(server, port, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
    std::fprintf(stderr, "vornaset-hosted: cannot listen on 127.0.0.1:%u: %s\n", port, error->message);
    return 1;
  }
  // With port 0 the system picks the port, so the real one is read back from the listening server.
  GSList* uris = soup_server_get_uris(server);
  const int bound = g_uri_get_port(static_cast<GUri*>(uris->data));
  // The caller owns both the list and its URIs; the port number was copied out first.
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  std::printf("http://127.0.0.1:%d/vornaset\n", bound);
  // The loop below never returns, so without this flush a program reading the address through a
  // pipe would wait for it indefinitely.
  std::fflush(stdout);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(loop);
  return 0;
}
