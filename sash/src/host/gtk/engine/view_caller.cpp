/*
 * Hangs a heap copy of the caller on the view under one key, so marking again, forgetting it or
 * the view's end frees that copy and leaves pointers read earlier dangling.
 */
#include "engine/view_caller.hpp"

namespace sash::gtk {
namespace {

constexpr const char* kCallerKey = "sash-view-caller";

}  // namespace

void mark_view_caller(WebKitWebView* view, ViewCaller caller) {
  g_object_set_data_full(G_OBJECT(view), kCallerKey, new ViewCaller(std::move(caller)),
                         [](gpointer data) { delete static_cast<ViewCaller*>(data); });
}

void forget_view_caller(WebKitWebView* view) { g_object_set_data(G_OBJECT(view), kCallerKey, nullptr); }

const ViewCaller* view_caller(WebKitWebView* view) {
  return view ? static_cast<const ViewCaller*>(g_object_get_data(G_OBJECT(view), kCallerKey)) : nullptr;
}

}  // namespace sash::gtk
