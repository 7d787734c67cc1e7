#include "window/app_window.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "base/translation.hpp"
#include "desktop/permission_prompts.hpp"
#include "engine/page_guard.hpp"
#include "engine/view_caller.hpp"
#include "engine/web_engine.hpp"
#include "network/client_certificates.hpp"
#include "sash/browser/browser_args.hpp"
#include "sash/browser/window_placement.hpp"
#include "window/automation.hpp"
#include "window/autoplay.hpp"
#include "window/browser_keys.hpp"
#include "window/load_failure.hpp"
#include "window/monitors.hpp"
#include "window/origin_bar.hpp"
#include "window/single_sign_on_bar.hpp"
#include "window/theme.hpp"
#include "window/unload_checks.hpp"
#include "window/web_process_recovery.hpp"
#include "window/window_list.hpp"

namespace sash::gtk {
namespace {

void apply_settings(WebKitSettings* settings, const WindowConfig& entry) {
  webkit_settings_set_enable_developer_extras(settings, entry.devtools.value_or(false));
  webkit_settings_set_enable_javascript(settings, !entry.javascript_disabled);
  if (entry.user_agent) webkit_settings_set_user_agent(settings, entry.user_agent->c_str());
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  // A page restored from the back-forward cache keeps its script state but not
  // its event listeners, which the host forgets at every new document: Back
  // loads the page anew, so it listens (and can hold a close) again.
  webkit_settings_set_enable_page_cache(settings, FALSE);
  // Pages may open windows of their own (they open as plain engine windows).
  webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
  // Software rendering works everywhere, also without a GPU. Measured there
  // (software GL, under a window manager) it needs about a quarter less memory
  // than compositing and scrolls with steadier frames; ./bench keeps the figures.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
#ifdef SASH_AUTOMATION
  // WebDriver's screenshot waits for a new frame, which this mode never draws
  // for a page at rest (measured on WebKitGTK 2.50: the command hangs).
  if (started_by_webdriver())
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
#endif
}

}  // namespace

Result<std::unique_ptr<AppWindow>> AppWindow::create(WindowList& windows, WebViewServices& services,
                                                     const Config& config, WebEngine& engine,
                                                     const WindowConfig& entry, IconView default_icon) {
  std::unique_ptr<AppWindow> window(new AppWindow(windows, services, config, entry));
  auto address = services.first_address(entry);
  if (!address) return Error{address.error()};
  window->first_address_ = *address;
  window->window_origin_ = services.window_origin(entry);
  if (auto built = window->build_window(default_icon); !built) return Error{built.error()};
  if (auto built = window->build_view(engine); !built) return Error{built.error()};
  window->attach_features(engine);
  if (entry.visible) gtk_widget_show_all(GTK_WIDGET(window->window_));
  if (entry.focus) gtk_widget_grab_focus(GTK_WIDGET(window->view_));
  webkit_web_view_load_uri(window->view_, window->first_address_.c_str());
  return window;
}

AppWindow::~AppWindow() {
  // Every handler goes before this object does, whatever still holds the
  // window or the view (a popup keeps its opener's view alive, a signal may
  // come late); a GTK-destroyed window gets here from its destroy signal.
  events_.reset();
  view_signals_.reset();
  posted_messages_.reset();
  script_replies_.reset();
  first_key_handler_.disconnect();
  destroy_handler_.disconnect();
  view_closed();
  if (window_) gtk_widget_destroy(GTK_WIDGET(window_));
}

Result<void> AppWindow::build_window(IconView default_icon) {
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  if (!window_) return fail("the window system refused to make a window");
  gtk_window_set_title(window_, entry_.title.c_str());
  const auto [width, height] = clamped_inner_size(entry_);
  gtk_window_set_default_size(window_, static_cast<int>(width), static_cast<int>(height));

  GdkGeometry hints{};
  int mask = 0;
  if (entry_.min_width || entry_.min_height) {
    hints.min_width = static_cast<int>(entry_.min_width.value_or(0));
    hints.min_height = static_cast<int>(entry_.min_height.value_or(0));
    mask |= GDK_HINT_MIN_SIZE;
  }
  if (entry_.max_width || entry_.max_height) {
    hints.max_width = static_cast<int>(entry_.max_width.value_or(G_MAXSHORT));
    hints.max_height = static_cast<int>(entry_.max_height.value_or(G_MAXSHORT));
    mask |= GDK_HINT_MAX_SIZE;
  }
  if (mask) gtk_window_set_geometry_hints(window_, nullptr, &hints, static_cast<GdkWindowHints>(mask));

  gtk_window_set_resizable(window_, entry_.resizable);
  gtk_window_set_decorated(window_, entry_.decorations);
  gtk_window_set_deletable(window_, entry_.closable);
  gtk_window_set_keep_above(window_, entry_.always_on_top);
  gtk_window_set_keep_below(window_, entry_.always_on_bottom);
  gtk_window_set_skip_taskbar_hint(window_, entry_.skip_taskbar);
  gtk_window_set_focus_on_map(window_, entry_.focus);
  if (entry_.visible_on_all_workspaces) gtk_window_stick(window_);
  if (entry_.maximized) gtk_window_maximize(window_);
  if (entry_.fullscreen) gtk_window_fullscreen(window_);

  if (entry_.x && entry_.y) {
    gtk_window_move(window_, static_cast<int>(*entry_.x), static_cast<int>(*entry_.y));
  } else if (entry_.center) {
    if (GdkMonitor* monitor = main_monitor(gdk_display_get_default())) {
      // The frame is not known before the window manager maps the window.
      const auto where = centred_position(entry_, placement_geometry(monitor), FrameExtents{});
      gtk_window_move(window_, static_cast<int>(where.x), static_cast<int>(where.y));
    }
  }

  if (default_icon.rgba) {
    auto pixbuf = adopt(gdk_pixbuf_new_from_data(default_icon.rgba, GDK_COLORSPACE_RGB, TRUE, 8,
                                                 static_cast<int>(default_icon.width),
                                                 static_cast<int>(default_icon.height),
                                                 static_cast<int>(default_icon.width * 4), nullptr, nullptr));
    gtk_window_set_icon(window_, pixbuf.get());
  }
  follow_theme(window_, entry_.theme);

  destroy_handler_ = connect(window_, "destroy", +[](GtkWidget*, gpointer data) {
    auto* self = static_cast<AppWindow*>(data);
    self->window_ = nullptr;
    self->view_closed();
    self->windows_.window_destroyed(self->entry_.label);  // deletes self
  }, this);
  return {};
}

Result<void> AppWindow::build_view(WebEngine& engine) {
  content_ = adopt(webkit_user_content_manager_new());
  for (const auto& script : services_.page_scripts(source())) {
    const auto frames = script.all_frames ? WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES : WEBKIT_USER_CONTENT_INJECT_TOP_FRAME;
    const std::string source = for_app_pages_only(script.source);
    WebKitUserScript* user_script =
        webkit_user_script_new(source.c_str(), frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content_.get(), user_script);
    webkit_user_script_unref(user_script);
  }

  WebKitSettings* settings = webkit_settings_new();
  apply_settings(settings, entry_);
  const Autoplay autoplay = autoplay_for(entry_);
  webkit_settings_set_media_playback_requires_user_gesture(settings, autoplay.needs_gesture);
  gpointer made = g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", engine.context(), "user-content-manager",
                               content_.get(), "settings", settings, "website-policies", autoplay.policies.get(),
#ifdef SASH_AUTOMATION
                               // Only a view made this way can be a WebDriver session's browsing context.
                               "is-controlled-by-automation", static_cast<gboolean>(started_by_webdriver()),
#endif
                               nullptr);
  view_ = WEBKIT_WEB_VIEW(made);
  g_object_unref(settings);
  if (!view_) return fail("the web engine could not make a web view");
  engine.app_pages().add(view_);
  if (entry_.background_color) {
    const auto& c = *entry_.background_color;
    const GdkRGBA rgba{c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0};
    webkit_web_view_set_background_color(view_, &rgba);
  } else if (entry_.transparent) {
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view_, &clear);
  }
  // A box, so bars can go above the view; an overlay, so pages can go over it.
  layout_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window_), layout_);
  overlay_ = GTK_OVERLAY(gtk_overlay_new());
  gtk_container_add(GTK_CONTAINER(overlay_), GTK_WIDGET(view_));
  gtk_box_pack_end(GTK_BOX(layout_), GTK_WIDGET(overlay_), TRUE, TRUE, 0);
  mark_view_caller(view_, {source(), window_origin_});
  served_ = std::make_shared<ServedView>(view_, source(), services_);
  return {};
}

void AppWindow::attach_features(WebEngine& engine) {
  attach_browser_keys(window_, overlay_, view_);
  const auto is_app_page = [&services = services_](const Url& page) { return services.is_app_page(page); };
  OriginBar::attach(GTK_BOX(layout_), view_,
                    {is_app_page, fill(tr("Back to {program}"), {{"program", entry_.title}}),
                     [view = view_, address = first_address_] { webkit_web_view_load_uri(view, address.c_str()); }});
  SingleSignOnBar::attach(GTK_BOX(layout_), view_, config_.app.single_sign_on_hosts);
  // First, so it hears the view close before the view is gone.
  events_ = std::make_unique<WindowEventWatch>(*this);
  first_key_handler_ = connect(view_, "key-press-event", +[](GtkWidget*, GdkEventKey*, gpointer engine) -> gboolean {
    static_cast<WebEngine*>(engine)->check_spelling_from_now();
    return FALSE;  // the key goes on to the page
  }, &engine);
  view_signals_ = std::make_unique<ViewSignals>(*this);
  posted_messages_ = std::make_unique<PostedMessageTransport>(served_);
  ask_before_granting(view_);
  ask_before_leaving(view_);
  ask_for_client_certificates(view_);
  if (services_.bridge_transport() == BridgeTransport::script_message_reply)
    script_replies_ = std::make_unique<ScriptReplyTransport>(served_);
  explain_web_process_death(overlay_, view_, entry_.title);
  watch_load_failures(overlay_, view_, {entry_.title, is_app_page, proxy_server(entry_)});
}

void AppWindow::view_closed() {
  if (view_) forget_view_caller(view_);
  if (served_) served_->view = nullptr;
  view_ = nullptr;
}

void AppWindow::evaluate(const std::string& script) {
  if (view_)
    webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

void AppWindow::set_menu_bar(GtkWidget* bar) {
  if (menu_bar_) gtk_widget_destroy(menu_bar_);
  menu_bar_ = bar;
  if (!bar) return;
  gtk_box_pack_start(GTK_BOX(layout_), bar, FALSE, FALSE, 0);
  gtk_widget_show_all(bar);
}

GtkAccelGroup* AppWindow::accelerators() {
  if (!accelerators_) {
    accelerators_ = adopt(gtk_accel_group_new());
    gtk_window_add_accel_group(window_, accelerators_.get());
  }
  return accelerators_.get();
}

}  // namespace sash::gtk
