#include "sash/util/host_name.hpp"

#include "sash/util/url.hpp"

namespace sash {

Result<std::string> host_name(std::string_view entry) {
  const std::string quoted = "\"" + std::string(entry) + "\"";
  if (entry.starts_with('.') && entry.size() > 1)
    return fail(quoted + " is a domain suffix: list each host by its full name, such as \"intranet" +
                std::string(entry) + "\"");
  // The URL parser would take a port, credentials or a path after the host,
  // and a comma or a star inside it; none of them belongs in a host list.
  auto url = entry.empty() || entry.find_first_of(":/\\@?#,*[] \t") != std::string_view::npos ||
                     entry.starts_with('.') || entry.ends_with('.') || entry.find("..") != std::string_view::npos
                 ? Result<Url>(fail(""))
                 : Url::parse("https://" + std::string(entry) + "/");
  if (!url || url->host().empty()) return fail(quoted + " is not a host name such as \"intranet.example.com\"");
  return std::string(url->host());
}

}  // namespace sash
