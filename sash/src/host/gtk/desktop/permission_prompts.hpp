// Permission prompts: a page that asks for notifications, the location, the
// camera, the microphone or to read the clipboard gets a question to the user
// naming its origin and what it wants, one question per origin at a time. The
// answer is kept per origin in the profile folder, so the next run does not
// ask again; allowed notifications go to the desktop's notification service.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

#include "sash/browser/permission_answers.hpp"

namespace sash::gtk {

// Answers the view's permission requests and queries, and shows its notifications.
void ask_before_granting(WebKitWebView* view);

// Gives each new web process of `context` the remembered notification answers.
void remember_notification_answers(WebKitWebContext* context);

// The origin of the document the view shows: the one committed last in a view
// whose requests are answered here, else that of the view's address.
std::optional<std::string> page_origin(WebKitWebView* view);

// The user's remembered answer for `origin` and `kind`, if any.
std::optional<bool> remembered_answer(WebKitWebContext* context, const std::string& origin, PermissionKind kind);

// Asks the user, over the view's window, whether `origin` may have `kind`, and
// remembers the answer as for a page's own requests. While another question
// of the origin's is open it waits for that one to close. `decided` hears it once;
// a question dismissed, or gone with its window, is a refusal not remembered.
void ask_permission(WebKitWebView* view, const std::string& origin, PermissionKind kind,
                    std::function<void(bool)> decided);

}  // namespace sash::gtk
