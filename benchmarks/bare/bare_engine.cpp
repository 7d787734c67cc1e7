// The bare engine: the least a WebKitGTK program must do to load the same page
// and answer the same calls, so that whole-program figures are ratios against
// the engine itself.
//   bench-bare-engine --url <address> [--compositing on|off]
// "ipc://localhost/greet" answers a fetch POST at once with the greeting built
// here, "ipc://localhost/echo" sends the body back; a message posted to the
// "bench" handler is answered by evaluating window.__benchReply(id, value); a
// message to the "bench_reply" handler ({cmd, payload} with the payload as
// JSON text, or {cmd, bytes} with bytes as one character per byte) is answered
// through the message's reply: the greeting's JSON text, or the same bytes text.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The whole request body; the engine hands it over as a stream that is
// already in memory, so a blocking read costs no wait.
GBytes* read_body(WebKitURISchemeRequest* request) {
  GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
  if (!body) return g_bytes_new(nullptr, 0);
  GOutputStream* sink = g_memory_output_stream_new_resizable();
  g_output_stream_splice(sink, body, G_OUTPUT_STREAM_SPLICE_CLOSE_TARGET, nullptr, nullptr);
  GBytes* bytes = g_memory_output_stream_steal_as_bytes(G_MEMORY_OUTPUT_STREAM(sink));
  g_object_unref(sink);
  g_object_unref(body);
  return bytes;
}

// A request with the bridge's callback header (the contract floor) gets the
// status header back, readable by the page, as the program's answers do.
bool wants_status(WebKitURISchemeRequest* request) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  return headers && soup_message_headers_get_one(headers, "Sash-Callback");
}

void respond(WebKitURISchemeRequest* request, GBytes* body, const char* type) {
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
  webkit_uri_scheme_response_set_content_type(response, type);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
  if (wants_status(request)) {
    soup_message_headers_append(headers, "Access-Control-Expose-Headers", "Sash-Response");
    soup_message_headers_append(headers, "Sash-Response", "ok");
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

// {"name":"<text>"} -> "Hello, <text>! ..." with the text's JSON escapes kept,
// which is valid JSON again: the cheapest correct greeting.
std::string greeting_json(std::string_view body) {
  constexpr std::string_view head = "{\"name\":\"";
  std::string_view name;
  if (body.starts_with(head) && body.ends_with("\"}")) name = body.substr(head.size(), body.size() - head.size() - 2);
  std::string out = "\"Hello, ";
  out.reserve(name.size() + 48);
  out += name;
  out += "! You've been greeted from C!\"";
  return out;
}

void serve_ipc(WebKitURISchemeRequest* request, gpointer) {
  GBytes* body = read_body(request);
  const std::string_view path = webkit_uri_scheme_request_get_path(request);
  if (path == "/echo") {
    respond(request, body, "application/octet-stream");
  } else {
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(body, &size));
    std::string text = greeting_json({data ? data : "", size});
    GBytes* reply = g_bytes_new(text.data(), text.size());
    respond(request, reply, "application/json");
    g_bytes_unref(reply);
  }
  g_bytes_unref(body);
}

// {"id":N,"cmd":"greet","payload":{"name":"..."}} -> window.__benchReply(N, greeting)
void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer view) {
  char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  const std::string_view message = text;
  std::string id;
  if (message.starts_with("{\"id\":"))
    for (char c : message.substr(6)) {
      if (c < '0' || c > '9') break;
      id += c;
    }
  std::string payload;
  if (const auto at = message.find("\"payload\":"); at != std::string_view::npos)
    payload = message.substr(at + 10, message.size() - at - 11);
  const std::string script = "window.__benchReply(" + id + "," + greeting_json(payload) + ")";
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), script.data(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
  g_free(text);
}

std::string string_property(JSCValue* object, const char* name) {
  JSCValue* value = jsc_value_object_get_property(object, name);
  char* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
  std::string out = text ? text : "";
  g_free(text);
  g_object_unref(value);
  return out;
}

gboolean on_reply_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer) {
  if (string_property(message, "cmd") == "echo") {
    JSCValue* bytes = jsc_value_object_get_property(message, "bytes");
    webkit_script_message_reply_return_value(reply, bytes);
    g_object_unref(bytes);
    return TRUE;
  }
  const std::string text = greeting_json(string_property(message, "payload"));
  JSCValue* value = jsc_value_new_string(jsc_value_get_context(message), text.c_str());
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  const char* url = nullptr;
  bool compositing = false;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--url") == 0) url = argv[i + 1];
    if (std::strcmp(argv[i], "--compositing") == 0) compositing = std::strcmp(argv[i + 1], "on") == 0;
  }
  if (!url) {
    std::fprintf(stderr, "usage: %s --url <address> [--compositing on|off]\n", argv[0]);
    return 2;
  }
  gtk_init(&argc, &argv);

  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "ipc", serve_ipc, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "ipc");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "ipc");

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content, nullptr));
  webkit_user_content_manager_register_script_message_handler(content, "bench");
  g_signal_connect(content, "script-message-received::bench", G_CALLBACK(on_message), view);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "bench_reply", nullptr);
  g_signal_connect(content, "script-message-with-reply-received::bench_reply", G_CALLBACK(on_reply_message), nullptr);
  webkit_settings_set_hardware_acceleration_policy(
      webkit_web_view_get_settings(view),
      compositing ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(view, url);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
