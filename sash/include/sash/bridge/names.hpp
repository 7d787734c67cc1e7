// Names that the page scripts and the native side of the bridge must agree on.
// Pages of hosted applications depend on the global names: keep them stable.
#pragma once

#include <string_view>

namespace sash::bridge {

// Page globals.
inline constexpr std::string_view kBridgeObject = "__SASH_BRIDGE__";
inline constexpr std::string_view kGlobalApiObject = "__SASH__";
inline constexpr std::string_view kHostMarker = "isSash";

// Endpoint request and response headers.
inline constexpr std::string_view kCallbackHeader = "Sash-Callback";
inline constexpr std::string_view kErrorHeader = "Sash-Error";
inline constexpr std::string_view kInvokeKeyHeader = "Sash-Invoke-Key";
inline constexpr std::string_view kResponseHeader = "Sash-Response";

// Field of a posted message that carries the invoke key.
inline constexpr std::string_view kInvokeKeyField = "invokeKey";

// Streaming channels: the marker property of a channel value and the reserved
// command that fetches a channel's pending data. Dispatch exempts the command
// from the permission rule.
inline constexpr std::string_view kChannelMarker = "__SASH_CHANNEL__";
inline constexpr std::string_view kChannelFetchCommand = "plugin:__SASH_CHANNEL__|fetch";

// Pages of application views only. A window the engine opens for a page (a
// popup) shares its opener's page scripts on WebKitGTK, so the host's web
// process extension marks the pages of application views before any script
// runs, and every page script runs only where the mark is: kAppPageProperty
// (true) on the global object of each of their frames.
inline constexpr std::string_view kAppPageProperty = "__SASH_APP_PAGE__";

// Replies to calls that came by message: this page function is called with
// the callback's identifier and the value, on WebKitGTK by the web process
// extension, elsewhere by a script the host evaluates. A short script compiles
// in a fraction of the time of one that spells the lookup out, and the engine
// compiles every reply script anew.
inline constexpr std::string_view kReplyFunction = "__SASH_REPLY__";
// The console warning for a reply that finds no reply function in the page
// (a document without the bridge): head, the callback's identifier, tail.
inline constexpr std::string_view kLostReplyHead = "[sash] no callback _";
inline constexpr std::string_view kLostReplyTail =
    " for a reply; the page was reloaded while an asynchronous operation was running";

// Posted messages on WebKitGTK: the extension puts the function that sends one
// text to the view, with the document's address, under this name on the top
// document of each application page, and the page's window.ipc takes it away
// before any page script runs. No page script, no other frame and no popup
// ever holds it, and the view hears no one else: only the top document speaks
// for its view.
inline constexpr std::string_view kPostFunction = "__SASH_IPC_POST__";

// Script replies: the extension puts the call function under this name on the
// top document of each application page, and the page's transport takes it
// away before any page script runs (see script_reply.hpp).
inline constexpr std::string_view kReplyCallFunction = "__SASH_REPLY_CALL__";

}  // namespace sash::bridge
