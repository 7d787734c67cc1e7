// How a window names the site of the page it shows, where the user must be
// able to tell whose page they type into: the bar above a page that is not
// the application's, and the title of a window a page opened.
#pragma once

#include <string>
#include <string_view>

#include "sash/util/url.hpp"

namespace sash {

// The site as a user reads it: the host, with the port when it is not the
// scheme's default ("accounts.example.com", "127.0.0.1:8443"). A host that
// is not plain ASCII stays in its punycode form ("xn--80ak6aa92e.com"), so a
// look-alike letter cannot pass for another site's. An address without a
// host says what it is ("about:blank", "data:", "file:///home/ada/page.html").
std::string site_label(const Url& page);

// A title that names the site first: "accounts.example.com – Sign in", or
// the site alone when the page has no title.
std::string title_with_site(std::string_view site, std::string_view page_title);

}  // namespace sash
