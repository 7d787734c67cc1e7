// The loopback web server a test plays the hosted application with: it serves
// the test's pages and collects what they report back (POST /report/<name>).
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace e2e {

using nlohmann::json;

class PageServer {
 public:
  // port 0: any free port. A test that restarts "the hosted application" names
  // the port the first server had.
  explicit PageServer(int port = 0);
  ~PageServer();

  // "http://127.0.0.1:<port><path>"
  std::string url(const std::string& path) const;
  std::string origin() const;
  // A page with a "Location" header answers 302 Found.
  void page(const std::string& path, std::string body, std::string type = "text/html; charset=utf-8",
            std::vector<std::pair<std::string, std::string>> headers = {});
  // A page whose server fails mid-way: it announces the whole body's length
  // but sends only its first `sent` bytes, then closes the connection.
  void cut_page(const std::string& path, std::string body, std::size_t sent, std::string type,
                std::vector<std::pair<std::string, std::string>> headers = {});

  // Every request for a page is also a report, named "request <path>":
  // {"method", "type" (its Content-Type, or ""), "body"}, and "via" (the proxies it came through) when it has one.
  // The first report under `name` not yet taken, waiting up to `timeout`.
  std::optional<json> next_report(const std::string& name,
                                  std::chrono::milliseconds timeout = std::chrono::seconds(60));
  // The next report under `name` that `wanted` accepts; the others are passed over.
  std::optional<json> next_report_where(const std::string& name, const std::function<bool(const json&)>& wanted,
                                        std::chrono::milliseconds timeout = std::chrono::seconds(60));

  // The script a page includes to report: report(name, value) POSTs JSON.
  static const char* report_script();
  // The same function reporting to this server's absolute address, for pages
  // of other origins (the private origin) and for probe scripts.
  std::string report_function() const;

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace e2e
