// Permission prompts: a page that asks for notifications, the location, the
// camera or the microphone gets a question to the user naming its origin and
// what it wants. The answer is kept per origin in the profile folder, so the
// next run does not ask again; allowed notifications go to the desktop's
// notification service. Reading the clipboard stays refused.
#pragma once

#include <webkit2/webkit2.h>

namespace sash::gtk {

// Answers the view's permission requests and queries, and shows its notifications.
void ask_before_granting(WebKitWebView* view);

// Gives each new web process of `context` the remembered notification answers.
void remember_notification_answers(WebKitWebContext* context);

}  // namespace sash::gtk
