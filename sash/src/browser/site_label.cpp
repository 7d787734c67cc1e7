#include "sash/browser/site_label.hpp"

namespace sash {
namespace {

// The longest page title kept in a window's title: past it the site would
// no longer be the first thing a task bar or window list shows of it.
constexpr std::size_t kLongestTitle = 120;

std::string host_and_port(std::string_view host, std::optional<std::uint16_t> port) {
  std::string out(host);
  if (port) out += ":" + std::to_string(*port);
  return out;
}

}  // namespace

std::string site_label(const Url& page) {
  if (page.empty()) return "";
  const std::string origin = page.origin();
  if (origin != "null") {
    // The origin names the host and its port the same way for every scheme
    // that has one, a blob's inner page's included.
    auto parsed = Url::parse(origin + "/");
    if (parsed) return host_and_port(parsed->host(), parsed->port());
  }
  const std::string_view scheme = page.scheme();
  if (scheme == "about") return std::string(scheme) + ":" + std::string(page.path());
  if (scheme == "file") return std::string(scheme) + "://" + std::string(page.path());
  if (page.has_host() && !page.host().empty())
    return std::string(scheme) + "://" + host_and_port(page.host(), page.port());
  return std::string(scheme) + ":";
}

std::string title_with_site(std::string_view site, std::string_view page_title) {
  if (page_title.empty()) return std::string(site);
  std::string title(page_title);
  if (page_title.size() > kLongestTitle) {
    // Cut before a character, never inside one: a torn UTF-8 sequence is no text.
    std::size_t cut = kLongestTitle;
    while (cut > 0 && (static_cast<unsigned char>(page_title[cut]) & 0xC0) == 0x80) --cut;
    title = std::string(page_title.substr(0, cut)) + "…";
  }
  return std::string(site) + " – " + title;
}

}  // namespace sash
