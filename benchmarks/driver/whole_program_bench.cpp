// Whole-program benchmarks: Vornaset against the bare engine, in one run on
// one private X server, with one loopback server playing the hosted page.
// Every comparison is measured in interleaved rounds (A B A B ...) after a
// warm-up round, so a machine that gets busier slows both sides alike; each
// figure is printed as median, min and max over the rounds, and each
// comparison as one line "ratio <name> <value>" (program over floor, the
// median of the per-round ratios).
//
//   whole-program-bench --program <vornaset-bench> --bare <bench-bare-engine>
//                       [--rounds N] [--smoke] [--only <group>]
// --only runs one group of comparisons: startup, scroll, endpoint, message, reply or allocator.
// --smoke runs every piece once, without a warm-up, and checks only that each
// one answers correctly; its figures mean nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench_page.hpp"
#include "harness/display.hpp"
#include "harness/page_server.hpp"
#include "harness/process.hpp"
#include "tree_memory.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using e2e::json;

struct Options {
  std::string program, bare;
  int rounds = 7;
  bool smoke = false;
  std::string only;  // empty: every group
};

// One program as the benchmarks start it.
struct Side {
  std::string name;
  std::vector<std::string> argv;  // without the address
};

class Bench {
 public:
  explicit Bench(const Options& options) : options_(options) {
    const std::string page = std::string("<!doctype html><html><head><meta charset=\"utf-8\"><title>bench</title>"
                                         "<script>") +
                             std::string(bench_page::bench_js) + "</script></head><body><p>bench</p></body></html>";
    server_.page("/vornaset", page);
    // The same page with the endpoint forbidden: the bridge falls back to posted messages.
    server_.page("/blocked", page, "text/html; charset=utf-8", {{"Content-Security-Policy", "connect-src 'self'"}});
  }

  // Start to the page's load event, then the tree's memory after 2 s idle.
  json startup(const Side& side) {
    e2e::TempDir home;
    const auto start = Clock::now();
    e2e::Process process = launch(side, home, server_.url("/vornaset?run=startup" + suffix()));
    const auto page = server_.next_report("load", std::chrono::seconds(60));
    if (!page) throw std::runtime_error(side.name + " did not load the page: " + process.stderr_text());
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::seconds(options_.smoke ? 0 : 2));
    const bench::TreeMemory memory = bench::tree_memory(process.pid());
    process.kill();
    json figures = *page;  // the page's own split of its navigation
    figures["startup_ms"] = ms;
    // Launch to the start of the page's navigation: the process, the toolkit, the engine.
    figures["launch_to_navigation_ms"] = ms - page->at("navigation_to_load_ms").get<double>();
    figures["pss_mib"] = static_cast<double>(memory.pss_kib) / 1024;
    figures["unique_mib"] = static_cast<double>(memory.unique_kib) / 1024;
    return figures;
  }

  // Time between frames while the page scrolls down a long document.
  json scroll(const Side& side) { return run_page(side, "/vornaset?run=scroll", "scroll", std::chrono::seconds(120)); }

  json calls(const Side& side, const std::string& path, const std::string& api) {
    return run_page(side, path + "?run=calls&api=" + api, "calls", std::chrono::seconds(300));
  }

  // How far one greet of a `mib` MiB name raises the program's own process
  // (the engine's processes below it are left out) above what it held just
  // before: its peak resident size over the call, less the resident size
  // before, in MiB and as a multiple of the payload. The kernel's peak is
  // reset just before the call, so start-up's own peak does not count.
  json growth(const Side& side, const std::string& api, int mib) {
    e2e::TempDir home;
    const std::string go = "/go/" + std::to_string(++growth_runs_);
    e2e::Process process = launch(
        side, home, server_.url("/vornaset?run=growth&api=" + api + "&size=" + std::to_string(mib) + "&go=" + go +
                                suffix()));
    if (!server_.next_report("growth_ready", std::chrono::seconds(60)))
      throw std::runtime_error(side.name + " did not get ready for the large call: " + process.stderr_text());
    const std::string proc = "/proc/" + std::to_string(process.pid());
    const long before_kib = e2e::status_kib(process.pid(), "VmRSS");
    if (std::FILE* refs = std::fopen((proc + "/clear_refs").c_str(), "w")) {
      std::fputs("5", refs);  // resets the peak to the present size
      std::fclose(refs);
    }
    server_.page(go, "go", "text/plain");
    auto report = server_.next_report("growth", std::chrono::seconds(120));
    const long peak_kib = e2e::status_kib(process.pid(), "VmHWM");
    process.kill();
    if (!report) throw std::runtime_error(side.name + " did not finish the large call: " + process.stderr_text());
    if (report->contains("error"))
      throw std::runtime_error(side.name + " (growth): " + report->at("error").get<std::string>());
    const double grown_mib = static_cast<double>(std::max(0L, peak_kib - before_kib)) / 1024;
    const std::string name = "greet_" + std::to_string(mib) + "mb_growth";
    return {{name + "_mib", grown_mib}, {name + "_per_payload", grown_mib / mib}};
  }

 private:
  // Loads `address` in a fresh run of `side` and gives the figures the page
  // reports under `name`.
  json run_page(const Side& side, const std::string& address, const std::string& name,
                std::chrono::seconds timeout) {
    e2e::TempDir home;
    e2e::Process process = launch(side, home, server_.url(address + suffix()));
    auto report = server_.next_report(name, timeout);
    process.kill();
    if (!report) throw std::runtime_error(side.name + " did not report its " + name + ": " + process.stderr_text());
    if (report->contains("error"))
      throw std::runtime_error(side.name + " (" + address + "): " + report->at("error").get<std::string>());
    return *report;
  }

  std::string suffix() const { return options_.smoke ? "&smoke=1" : ""; }

  e2e::Process launch(const Side& side, const e2e::TempDir& home, const std::string& url) {
    std::vector<std::string> argv = side.argv;
    argv.insert(argv.end(), {"--url", url});
    return e2e::Process(argv, {{"DISPLAY", display_.name()},
                               {"WAYLAND_DISPLAY", ""},
                               {"DBUS_SESSION_BUS_ADDRESS", ""},
                               {"XDG_DATA_HOME", home.path().string()},
                               {"XDG_CACHE_HOME", (home.path() / "cache").string()},
                               {"GDK_BACKEND", "x11"},
                               {"LIBGL_ALWAYS_SOFTWARE", "1"}});
  }

  const Options& options_;
  int growth_runs_ = 0;
  e2e::Display display_;
  e2e::PageServer server_;
};

// Figures per side and name, one entry per round.
using Samples = std::map<std::string, std::vector<double>>;

void add(Samples& samples, const std::string& side, const json& figures) {
  for (const auto& [name, value] : figures.items()) samples[side + " " + name].push_back(value.get<double>());
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Comparison {
  std::string name, program, floor;  // keys into the samples
};

Options parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--smoke") {
      options.smoke = true;
    } else if (i + 1 < argc && arg == "--program") {
      options.program = argv[++i];
    } else if (i + 1 < argc && arg == "--bare") {
      options.bare = argv[++i];
    } else if (i + 1 < argc && arg == "--rounds") {
      options.rounds = std::max(1, std::atoi(argv[++i]));
    } else if (i + 1 < argc && arg == "--only") {
      options.only = argv[++i];
      if (options.only != "startup" && options.only != "scroll" && options.only != "endpoint" &&
          options.only != "message" && options.only != "reply" && options.only != "allocator")
        throw std::invalid_argument("--only takes startup, scroll, endpoint, message, reply or allocator, not " +
                                    options.only);
    } else {
      throw std::invalid_argument("unknown argument " + arg);
    }
  }
  if (options.program.empty() || options.bare.empty())
    throw std::invalid_argument("usage: whole-program-bench --program <path> --bare <path> [--rounds N] [--smoke] [--only <group>]");
  return options;
}

}  // namespace

int main(int argc, char** argv) try {
  const Options options = parse(argc, argv);
  Bench bench(options);
  const Side vornaset{"vornaset", {options.program}};
  const Side vornaset_reply{"vornaset-script-reply", {options.program, "--transport", "scriptMessageReply"}};
  const Side vornaset_default_allocator{"vornaset-default-allocator", {options.program, "--allocator", "default"}};
  const Side bare_off{"bare-off", {options.bare, "--compositing", "off"}};
  const Side bare_on{"bare-on", {options.bare, "--compositing", "on"}};

  // One round: every side once, programs and floors alternating.
  auto wanted = [&](const char* group) { return options.only.empty() || options.only == group; };
  auto round = [&](Samples& samples) {
    if (wanted("startup")) {
      add(samples, "bare-off", bench.startup(bare_off));
      add(samples, "vornaset", bench.startup(vornaset));
      add(samples, "bare-on", bench.startup(bare_on));
    }
    if (wanted("scroll")) {
      add(samples, "bare-off", bench.scroll(bare_off));
      add(samples, "vornaset", bench.scroll(vornaset));
      add(samples, "bare-on", bench.scroll(bare_on));
    }
    if (wanted("endpoint")) {
      add(samples, "fetch-floor", bench.calls(bare_off, "/vornaset", "fetch"));
      add(samples, "endpoint", bench.calls(vornaset, "/vornaset", "sash"));
      add(samples, "fetch-contract", bench.calls(bare_off, "/vornaset", "fetch-contract&small=only"));
      // A smoke run checks the path with a small call, as the page scales its own.
      const int growth_mib = options.smoke ? 1 : 16;
      add(samples, "fetch-floor", bench.growth(bare_off, "fetch", growth_mib));
      add(samples, "endpoint", bench.growth(vornaset, "sash", growth_mib));
    }
    if (wanted("message")) {
      add(samples, "message-floor", bench.calls(bare_off, "/vornaset", "message"));
      add(samples, "message", bench.calls(vornaset, "/blocked", "sash&small=only"));
      add(samples, "message-contract", bench.calls(bare_off, "/vornaset", "message-contract&small=only"));
    }
    if (wanted("allocator")) {
      if (!wanted("endpoint")) add(samples, "endpoint", bench.calls(vornaset, "/vornaset", "sash"));
      add(samples, "endpoint-default-allocator", bench.calls(vornaset_default_allocator, "/vornaset", "sash"));
    }
    if (wanted("reply")) {
      add(samples, "reply-floor", bench.calls(bare_off, "/vornaset", "reply"));
      add(samples, "script-reply", bench.calls(vornaset_reply, "/vornaset", "sash"));
    }
  };

  Samples samples;
  if (!options.smoke) {
    Samples warm_up;
    std::fprintf(stderr, "warm-up round\n");
    round(warm_up);
  }
  const int rounds = options.smoke ? 1 : options.rounds;
  for (int i = 0; i < rounds; ++i) {
    std::fprintf(stderr, "round %d of %d\n", i + 1, rounds);
    round(samples);
  }

  std::printf("%-40s %12s %12s %12s\n", "figure", "median", "min", "max");
  for (const auto& [name, values] : samples)
    std::printf("%-40s %12.2f %12.2f %12.2f\n", name.c_str(), median(values),
                *std::min_element(values.begin(), values.end()), *std::max_element(values.begin(), values.end()));

  const std::vector<Comparison> comparisons{
      {"startup_vs_compositing_off", "vornaset startup_ms", "bare-off startup_ms"},
      {"startup_vs_compositing_on", "vornaset startup_ms", "bare-on startup_ms"},
      {"launch_to_navigation_vs_compositing_off", "vornaset launch_to_navigation_ms", "bare-off launch_to_navigation_ms"},
      {"navigation_to_load_vs_compositing_off", "vornaset navigation_to_load_ms", "bare-off navigation_to_load_ms"},
      {"response_to_first_script_vs_compositing_off", "vornaset response_to_first_script_ms",
       "bare-off response_to_first_script_ms"},
      {"pss_vs_compositing_off", "vornaset pss_mib", "bare-off pss_mib"},
      {"pss_vs_compositing_on", "vornaset pss_mib", "bare-on pss_mib"},
      {"unique_vs_compositing_off", "vornaset unique_mib", "bare-off unique_mib"},
      {"unique_vs_compositing_on", "vornaset unique_mib", "bare-on unique_mib"},
      {"scroll_frame_vs_compositing_off", "vornaset scroll_frame_ms", "bare-off scroll_frame_ms"},
      {"scroll_frame_vs_compositing_on", "vornaset scroll_frame_ms", "bare-on scroll_frame_ms"},
      {"greet_sequential_endpoint_rate", "endpoint greet_sequential", "fetch-floor greet_sequential"},
      {"greet_in_flight_endpoint_rate", "endpoint greet_in_flight", "fetch-floor greet_in_flight"},
      {"greet_sequential_message_rate", "message greet_sequential", "message-floor greet_sequential"},
      {"greet_in_flight_message_rate", "message greet_in_flight", "message-floor greet_in_flight"},
      // What the contract's own work costs the engine, and the bridge against that.
      {"greet_sequential_endpoint_contract_over_raw", "fetch-contract greet_sequential", "fetch-floor greet_sequential"},
      {"greet_in_flight_endpoint_contract_over_raw", "fetch-contract greet_in_flight", "fetch-floor greet_in_flight"},
      {"greet_sequential_message_contract_over_raw", "message-contract greet_sequential", "message-floor greet_sequential"},
      {"greet_in_flight_message_contract_over_raw", "message-contract greet_in_flight", "message-floor greet_in_flight"},
      {"greet_sequential_endpoint_vs_contract", "endpoint greet_sequential", "fetch-contract greet_sequential"},
      {"greet_in_flight_endpoint_vs_contract", "endpoint greet_in_flight", "fetch-contract greet_in_flight"},
      {"greet_sequential_message_vs_contract", "message greet_sequential", "message-contract greet_sequential"},
      {"greet_in_flight_message_vs_contract", "message greet_in_flight", "message-contract greet_in_flight"},
      {"echo_1mb_time", "endpoint echo_1mb", "fetch-floor echo_1mb"},
      {"echo_3mb_time", "endpoint echo_3mb", "fetch-floor echo_3mb"},
      {"echo_16mb_time", "endpoint echo_16mb", "fetch-floor echo_16mb"},
      {"greet_1mb_string_time", "endpoint greet_1mb", "fetch-floor greet_1mb"},
      {"greet_3mb_string_time", "endpoint greet_3mb", "fetch-floor greet_3mb"},
      {"greet_16mb_string_time", "endpoint greet_16mb", "fetch-floor greet_16mb"},
      {"greet_16mb_growth", "endpoint greet_16mb_growth_mib", "fetch-floor greet_16mb_growth_mib"},
      // What Vornaset's allocator setting buys on large calls.
      {"echo_16mb_kept_blocks_vs_default_allocator", "endpoint echo_16mb", "endpoint-default-allocator echo_16mb"},
      {"greet_3mb_kept_blocks_vs_default_allocator", "endpoint greet_3mb", "endpoint-default-allocator greet_3mb"},
      {"greet_sequential_script_reply_rate", "script-reply greet_sequential", "reply-floor greet_sequential"},
      {"greet_in_flight_script_reply_rate", "script-reply greet_in_flight", "reply-floor greet_in_flight"},
      {"echo_1mb_script_reply_time", "script-reply echo_1mb", "reply-floor echo_1mb"},
      {"echo_3mb_script_reply_time", "script-reply echo_3mb", "reply-floor echo_3mb"},
      {"echo_16mb_script_reply_time", "script-reply echo_16mb", "reply-floor echo_16mb"},
      {"greet_3mb_string_script_reply_time", "script-reply greet_3mb", "reply-floor greet_3mb"},
  };
  for (const Comparison& c : comparisons) {
    if (!samples.contains(c.program) || !samples.contains(c.floor)) continue;  // a group left out
    const auto& a = samples.at(c.program);
    const auto& b = samples.at(c.floor);
    std::vector<double> ratios;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) ratios.push_back(a[i] / b[i]);
    std::printf("ratio %s %.3f\n", c.name.c_str(), median(ratios));
  }
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "whole-program-bench: %s\n", e.what());
  return 1;
}
