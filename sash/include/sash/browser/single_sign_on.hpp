// Which servers may be signed in to with the user's Kerberos ticket (HTTP
// "Negotiate"), in the form the engine's network library reads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sash {

// The value of SOUP_GSSAPI_TRUSTED_URIS for the configured hosts
// (app.network.singleSignOnHosts): each host over https and over plain http,
// on the scheme's default port (the library fills it in when it reads the
// list, and compares ports and host names exactly: it has no domain
// suffixes). The library trusts every https server when the variable is
// unset or names nothing it can parse, so an empty list becomes an entry
// that no web address can match. Entries that are not a host name are left
// out, never passed on to widen the list.
std::string negotiate_trusted_uris(const std::vector<std::string>& hosts);

// Whether a top document's answer says that single sign-on did not happen:
// a 401 whose WWW-Authenticate (its values joined by commas) offers
// Negotiate, from a listed host. The engine offers the ticket before the
// answer is shown, so by then the user has none, or the server refused it.
bool single_sign_on_failed(int status, std::string_view www_authenticate, std::string_view host,
                           const std::vector<std::string>& hosts);

}  // namespace sash
