// A server that asks who the user is by certificate: the user is asked which
// of their certificates to give it (with a token's PIN or a file's password
// when it needs one), and the answer is kept for that site for the run, in
// memory only. Nothing is sent without the user's choice for that very site;
// Cancel refuses, and the page shows the server's answer.
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <string>

namespace sash::gtk {

// Once per context: where the user's certificate files are.
void offer_client_certificates(WebKitWebContext* context, const std::filesystem::path& folder);
// For each view of that context.
void ask_for_client_certificates(WebKitWebView* view);

// What became of the certificate question of a site whose load failed: it
// never asked, the user gave none, or the server ended the connection after
// getting one. The answer is forgotten, so trying again asks again.
enum class CertificateOutcome { not_asked, none_given, given };
CertificateOutcome take_certificate_outcome(WebKitWebView* view, const std::string& host, unsigned port);

}  // namespace sash::gtk
