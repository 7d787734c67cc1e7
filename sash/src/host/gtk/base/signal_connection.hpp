// A signal handler owned like a value: disconnected when its owner goes, and
// forgotten when the object it is connected to goes first. Every handler
// whose data is a C++ object is held this way, so no signal can reach an
// object that is gone, whichever of the two dies first.
//
// A window's features live one of two ways (window/app_window.hpp lists them):
// - owned by the AppWindow, holding their handlers here: the window events,
//   the view signals, both transports and the direct channels;
// - owned by a widget, deleting themselves from its "destroy" signal, which
//   comes before the handlers on it could: the find bar, the origin bar and
//   the single sign-on bar (whose handlers on the view are held here too),
//   the load-failure watch and the stopped-page notice.
#pragma once

#include <glib-object.h>

#include <utility>

namespace sash::gtk {

class SignalConnection {
 public:
  SignalConnection() = default;
  SignalConnection(gpointer instance, gulong handler) : instance_(instance), handler_(handler) { watch(); }
  ~SignalConnection() { disconnect(); }
  SignalConnection(SignalConnection&& other) noexcept { take(other); }
  SignalConnection& operator=(SignalConnection&& other) noexcept {
    if (this != &other) {
      disconnect();
      take(other);
    }
    return *this;
  }
  SignalConnection(const SignalConnection&) = delete;
  SignalConnection& operator=(const SignalConnection&) = delete;

  void disconnect() {
    if (!instance_) return;
    g_signal_handler_disconnect(instance_, handler_);
    unwatch();
    instance_ = nullptr;
  }

 private:
  // The object clears instance_ when it is finalized before this handle goes.
  void watch() {
    if (instance_) g_object_add_weak_pointer(G_OBJECT(instance_), &instance_);
  }
  void unwatch() { g_object_remove_weak_pointer(G_OBJECT(instance_), &instance_); }
  void take(SignalConnection& other) {
    if (!other.instance_) return;
    other.unwatch();
    instance_ = std::exchange(other.instance_, nullptr);
    handler_ = other.handler_;
    watch();
  }

  gpointer instance_ = nullptr;
  gulong handler_ = 0;
};

// g_signal_connect, owned.
template <class Callback>
SignalConnection connect(gpointer instance, const char* signal, Callback callback, gpointer data) {
  return {instance, g_signal_connect(instance, signal, G_CALLBACK(callback), data)};
}

template <class Callback>
SignalConnection connect_after(gpointer instance, const char* signal, Callback callback, gpointer data) {
  return {instance, g_signal_connect_after(instance, signal, G_CALLBACK(callback), data)};
}

}  // namespace sash::gtk
