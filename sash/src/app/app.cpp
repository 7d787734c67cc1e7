#include "sash/app.hpp"

#include "app_core.hpp"
#include "sash/browser/first_address.hpp"
#include "page_script_list.hpp"
#include "unparsed_address.hpp"
#include "sash/app/fatal.hpp"
#include "sash/assets/asset_handler.hpp"
#include "sash/assets/private_origin.hpp"
#include "sash/bridge/endpoint.hpp"
#include "sash/bridge/posted_message.hpp"
#include "sash/bridge/posted_message_reply.hpp"
#include "sash/bridge/script_reply.hpp"

namespace sash {

Builder::Builder(const RandomSource& random) {
  auto key = draw_invoke_key(random);
  // fatal() must not return: the next line reads the value, which a failed result does not have.
  if (!key) fatal("called `unwrap` on an error result: " + key.error());
  invoke_key_ = std::move(*key);
}

// A plugin with the name of an earlier one takes over its place in the list, so names stay unique
// and the order of the others does not change.
Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
  for (auto& existing : plugins_) {
    if (existing->name() == plugin->name()) {
      existing = std::move(plugin);
      return *this;
    }
  }
  plugins_.push_back(std::move(plugin));
  return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler) {
  // A later call replaces the handler set before.
  commands_ = std::move(handler);
  return *this;
}

App::App(Builder builder, Context context)
    : context_(std::move(context)),
      app_origins_(AppOrigins::from_config(context_.config.app)),
      invoke_key_(builder.invoke_key_),
      core_(std::make_unique<AppCore>(context_, invoke_key_, std::move(builder.plugins_),
                                      std::move(builder.commands_))) {}

// Defined here, where app_core.hpp is included, because deleting the core through its unique_ptr
// needs the complete type.
App::~App() = default;

Result<void> App::setup(WindowQueries& windows, WindowActions& actions, const ImageDecoder& images,
                        MenuDisplay& menus) {
  return core_->setup(windows, actions, images, menus);
}

WindowEventSink& App::window_events() { return core_->view_events(); }

Result<void> App::create_windows(Host& host) {
  for (const auto& entry : context_.config.app.windows) {
    if (!entry.create) continue;
    // The first failure ends the loop; windows created before it are not taken back here.
    if (auto made = host.create_window(entry); !made) return made;
  }
  return {};  // no asset set-up or set-up hook of its own
}

// The qualified name is needed: a plain first_address would find this member function instead of
// the free one.
Result<std::string> App::first_address(const WindowConfig& entry) { return sash::first_address(entry.url); }

std::string App::window_origin(const WindowConfig& entry) {
  return first_window_origin(entry.url, entry.use_https_scheme);
}

std::vector<PageScript> App::page_scripts(const CallSource& view) {
  const WindowConfig* entry = nullptr;
  // The loop runs to the end, so the last entry with the label counts. A window without an entry
  // leaves the pointer null, and the https scheme is then off.
  for (const auto& w : context_.config.app.windows)
    if (w.label == view.window_label) entry = &w;
  PageScriptInputs inputs;
  inputs.params.invoke_key = invoke_key_;
  inputs.params.window_label = view.window_label;
  inputs.params.webview_label = view.webview_label;
  inputs.params.use_https_scheme = entry && entry->use_https_scheme;
  inputs.params.freeze_prototype = context_.config.app.freeze_prototype;
  // Taken from the same setting that bridge_transport() reports, so page and host agree on how
  // calls travel.
  inputs.params.script_message_reply = context_.config.app.bridge_transport == BridgeTransport::script_message_reply;
  inputs.plugin_scripts = core_->plugin_scripts();
  inputs.global_api_scripts = context_.global_api_scripts;
  inputs.plugin_api_scripts = core_->plugin_api_scripts();
  inputs.with_global_api = context_.config.app.with_global_api;
  return page_script_list(inputs);
}

HttpResponse App::serve_private_origin(const std::string& window_origin, const HttpRequest& request) {
  // Made per request: the handler is two pointers and a text, and keeps no state.
  return PrivateOriginHandler(*context_.assets, window_origin).handle(request);
}

void App::serve_endpoint(const CallSource& view, HttpRequest request, std::function<void(HttpResponse)> respond) {
  // The method is answered first: a preflight or a GET needs no view behind it.
  if (auto answer = bridge::endpoint_method_response(request)) {
    respond(std::move(*answer));
    return;
  }
  // An empty window label means that the view is gone, so there is no caller to dispatch for.
  if (view.window_label.empty()) {
    respond(bridge::webview_gone_response());
    return;
  }
  // The request is moved from here on, so the checks that look at it have to come first. The
  // result holds either a finished response, sent as it is, or the call to dispatch.
  auto read = bridge::read_endpoint_request(std::move(request));
  if (auto* response = std::get_if<HttpResponse>(&read)) {
    respond(std::move(*response));
    return;
  }
  core_->dispatcher().dispatch(std::move(std::get<CallRecord>(read)), view,
                               [respond = std::move(respond)](Reply reply) {
                                 respond(bridge::endpoint_response(std::move(reply)));
                               });
}

bool App::endpoint_reads_body(const CallSource& view, const HttpRequest& head) {
  if (view.window_label.empty()) return false;
  // Read as serve_endpoint reads it, with no body: an answer from the head
  // alone (a method, a header) is the answer whatever the body holds.
  auto read = bridge::read_endpoint_request(head);
  const auto* call = std::get_if<CallRecord>(&read);
  return call && core_->dispatcher().permits(*call, view);
}

void App::receive_message(const CallSource& view, const std::string& text, const Url& page,
                          std::function<void(MessageAnswer)> answer) {
  bridge::RefusedCall refused;
  auto message = bridge::read_posted_message(text, page, &refused);
  if (!message) {
    // A call the record still names is rejected, so its promise does not wait for ever.
    MessageAnswer unread{bridge::ConsoleError{message.error()}, std::nullopt};
    if (refused.error) unread.reply = bridge::PageReply{*refused.error, to_json_text(Json(refused.reason))};
    answer(std::move(unread));
    return;
  }
  const auto callback = message->call.callback, error = message->call.error;
  core_->dispatcher().dispatch(std::move(message->call), view,
                               [answer = std::move(answer), callback, error](Reply reply) {
                                 answer({std::nullopt, bridge::page_reply(std::move(reply), callback, error)});
                               });
}

BridgeTransport App::bridge_transport() { return context_.config.app.bridge_transport; }

void App::receive_reply_call(const CallSource& view, std::string_view record,
                             std::optional<std::span<const std::uint8_t>> bytes, const Url& page,
                             std::function<void(std::string)> answer) {
  bridge::RefusedCall refused;
  auto call = bridge::read_reply_call(record, bytes.has_value(), page, &refused);
  if (!call) {
    answer(bridge::refused_answer(call.error(), refused.reason));
    return;
  }
  // Only a call the permission rule lets through has its bytes copied: a
  // page may send far more than it may have read.
  if (bytes && core_->dispatcher().permits(*call, view)) call->payload = Bytes(bytes->begin(), bytes->end());
  core_->dispatcher().dispatch(std::move(*call), view, [answer = std::move(answer)](Reply reply) {
    answer(bridge::reply_answer(reply));
  });
}

bool App::allow_navigation(const CallSource&, std::string_view address) {
  auto url = Url::parse(address);
  if (!url) {
    // Every plugin's check reads a parsed address; one the parser refuses
    // would pass them all unseen, so it does not go ahead.
    stderr_line_sink()(navigation_refused_line(address, url.error()));
    return false;
  }
  return core_->allow_navigation(*url);
}

void App::page_load(const CallSource&, const Url&, bool) {}  // no page-load hook is installed

bool App::is_app_page(const Url& page) {
  const PrivateOrigin local{std::string(kPrivateProtocol), "localhost"};
  return classify_caller(page, local).kind == CallingContext::Kind::local || app_origins_.contains(page);
}

}  // namespace sash
