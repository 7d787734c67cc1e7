// What one page request and one bridge call cost inside the core, without the
// engine: the private origin, the endpoint reader, dispatch of greet, the
// reply script of the message transport and the JSON readers.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

#include "greet.hpp"
#include "sash/assets/asset_handler.hpp"
#include "sash/bridge/endpoint.hpp"
#include "sash/bridge/posted_message_reply.hpp"
#include "sash/dispatch/dispatch.hpp"
#include "sash/generated_context.hpp"
#include "sash/dispatch/plugin_registry.hpp"
#include "sash/bridge/json_fast_read.hpp"
#include "sash/bridge/json_parse.hpp"

// Every block the process takes, counted, so that a large call's benchmark can
// say how many payload-sized buffers it made (each one a copy of the payload)
// and how much it held at once.
namespace heap {
std::atomic<std::size_t> live{0}, peak{0}, taken{0};

void* take(std::size_t size) {
  void* block = std::malloc(size ? size : 1);
  if (!block) throw std::bad_alloc();
  const std::size_t usable = malloc_usable_size(block);
  taken += usable;
  const std::size_t now = live += usable;
  for (std::size_t seen = peak; now > seen && !peak.compare_exchange_weak(seen, now);) {
  }
  return block;
}
void give(void* block) {
  if (!block) return;
  live -= malloc_usable_size(block);
  std::free(block);
}
}  // namespace heap

void* operator new(std::size_t size) { return heap::take(size); }
void* operator new[](std::size_t size) { return heap::take(size); }
void operator delete(void* block) noexcept { heap::give(block); }
void operator delete[](void* block) noexcept { heap::give(block); }
void operator delete(void* block, std::size_t) noexcept { heap::give(block); }
void operator delete[](void* block, std::size_t) noexcept { heap::give(block); }

namespace {

// The static is built on the first call and lives until the program exits, so references taken
// from it stay valid across benchmarks. Callers fetch it ahead of their timed loops, which keeps
// the cost of building it out of the figures.
const sash::Context& context() {
  static const sash::Context c = std::move(sash::generated_context().value());
  return c;
}

void PrivateOrigin(benchmark::State& state, const char* address) {
  // Built once ahead of the loop, so only handle() is timed.
  const sash::PrivateOriginHandler handler(*context().assets, "http://app.vornaset.com");
  for (auto _ : state) benchmark::DoNotOptimize(handler.handle(address));
}
BENCHMARK_CAPTURE(PrivateOrigin, index_page, "sash://localhost/");
BENCHMARK_CAPTURE(PrivateOrigin, style_sheet, "sash://localhost/styles.css");
BENCHMARK_CAPTURE(PrivateOrigin, fallback_chain, "sash://localhost/no/such/page");

// Content-Type has to stay the first header, because EndpointReadBytes replaces it by index.
sash::HttpRequest greet_request(std::string body) {
  sash::HttpRequest r;
  r.method = "POST";
  r.uri = "ipc://localhost/greet";
  r.headers = {{"Content-Type", "application/json"}, {"Origin", "http://app.vornaset.com"},
               {"Sash-Callback", "1234"}, {"Sash-Error", "5678"}, {"Sash-Invoke-Key", "0123456789abcdefghij"}};
  r.body = sash::to_bytes(body);
  return r;
}

void EndpointRead(benchmark::State& state) {
  const sash::HttpRequest request = greet_request(R"({"name":"Ada"})");
  for (auto _ : state) benchmark::DoNotOptimize(sash::bridge::read_endpoint_request(request));
}
BENCHMARK(EndpointRead);

void EndpointReadBytes(benchmark::State& state) {
  sash::HttpRequest request = greet_request(std::string(static_cast<std::size_t>(state.range(0)), 'x'));
  // Index 0 is Content-Type in greet_request; a body of plain x's is not JSON, so it is declared
  // as raw bytes instead.
  request.headers[0].second = "application/octet-stream";
  for (auto _ : state) {
    // The read is given the request as an rvalue, so each iteration needs a fresh one. Copying up
    // to 32 MiB happens with the clock stopped, or it would count as reading.
    state.PauseTiming();
    sash::HttpRequest copy = request;
    state.ResumeTiming();
    benchmark::DoNotOptimize(sash::bridge::read_endpoint_request(std::move(copy)));
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(EndpointReadBytes)->Arg(1 << 10)->Arg(1 << 20)->Arg(32 << 20);

// Read, dispatch and response of greet, with a name of state.range(0) bytes:
// what the native side adds to every call, and to a large one.
void GreetRoundTrip(benchmark::State& state) {
  sash::PluginRegistry registry;
  const std::string key = "0123456789abcdefghij";
  sash::CommandDispatcher dispatcher(key, *context().permissions, registry, vornaset::command_table,
                                     sash::PrivateOrigin{"sash", "localhost"},
                                     sash::AppCommandCallers::from_config(context().config.app));
  const sash::CallSource source{"main", "main"};
  const std::string body = "{\"name\":\"" + std::string(static_cast<std::size_t>(state.range(0)), 'n') + "\"}";
  std::size_t taken = 0, held = 0;
  for (auto _ : state) {
    // The request as the host hands it over, its body already read.
    state.PauseTiming();
    sash::HttpRequest request = greet_request(body);
    const std::size_t taken_before = heap::taken, live_before = heap::live;
    heap::peak = live_before;
    state.ResumeTiming();
    auto read = sash::bridge::read_endpoint_request(std::move(request));
    sash::HttpResponse response;
    dispatcher.dispatch(std::move(std::get<sash::CallRecord>(read)), source,
                        [&](sash::Reply reply) { response = sash::bridge::endpoint_response(std::move(reply)); });
    benchmark::DoNotOptimize(response);
    state.PauseTiming();
    taken = heap::taken - taken_before;
    // The request's own body counts as held: the call keeps it while it runs.
    held = heap::peak - live_before + body.size();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.size()));
  // Per call, in payloads: blocks made beyond the request (each a copy of a
  // large name), and the most held at once, the request's body included.
  state.counters["made_per_payload"] = static_cast<double>(taken) / static_cast<double>(body.size());
  state.counters["held_per_payload"] = static_cast<double>(held) / static_cast<double>(body.size());
}
BENCHMARK(GreetRoundTrip)->Arg(3)->Arg(1 << 20)->Arg(3 << 20)->Arg(16 << 20);

// The JSON readers on the texts pages send: the quick reader, the full
// parser through the SAX builder parse_json falls back to, and the full
// parser's own value builder.
std::string json_text(const std::string& shape) {
  if (shape == "small") return R"({"name":"Ada"})";
  if (shape == "long_name") return "{\"name\":\"" + std::string(3 << 20, 'n') + "\"}";
  if (shape == "escaped") {
    std::string text = "{\"text\":\"";
    for (int i = 0; i < 100000; ++i) text += "line \\\"quoted\\\" caf\xC3\xA9\\n";
    return text + "\"}";
  }
  std::string text = "[";  // records: many small members, numbers and texts
  for (int i = 0; i < 10000; ++i)
    text += (i ? "," : "") + std::string("{\"id\":") + std::to_string(i) + ",\"name\":\"item " + std::to_string(i) +
            "\",\"price\":" + std::to_string(i) + ".25,\"tags\":[\"a\",\"b\"],\"on\":true}";
  return text + "]";
}

void JsonRead(benchmark::State& state, const char* reader, const char* shape) {
  const std::string text = json_text(shape);
  const std::string_view which = reader;
  for (auto _ : state) {
    if (which == "quick") {
      benchmark::DoNotOptimize(sash::bridge::read_json_fast(text, sash::bridge::kMaxJsonDepth));
    } else if (which == "full_sax") {
      benchmark::DoNotOptimize(sash::bridge::parse_json_in_full(text));
    } else {
      benchmark::DoNotOptimize(sash::Json::parse(text, nullptr, false));
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
#define SASH_JSON_READ(shape)                               \
  BENCHMARK_CAPTURE(JsonRead, quick_##shape, "quick", #shape); \
  BENCHMARK_CAPTURE(JsonRead, full_sax_##shape, "full_sax", #shape); \
  BENCHMARK_CAPTURE(JsonRead, full_dom_##shape, "full_dom", #shape)
SASH_JSON_READ(small);
SASH_JSON_READ(long_name);
SASH_JSON_READ(escaped);
SASH_JSON_READ(records);

void ReplyScript(benchmark::State& state) {
  sash::Json array = sash::Json::array();
  for (int i = 0; i < state.range(0); ++i) array.push_back({{"id", i}, {"name", "item"}});
  // The reply is made once, outside the loop, so the timing covers only building the script around
  // finished JSON. Throughput likewise counts the JSON's bytes, without the text the script adds.
  const auto reply = sash::bridge::page_reply(sash::Reply::success(array), 1, 2);
  const auto size = reply.json.size();
  for (auto _ : state) benchmark::DoNotOptimize(sash::bridge::reply_script(reply));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}
BENCHMARK(ReplyScript)->Arg(10)->Arg(10000);

// The lookup every call pays before routing: a granted built-in command from
// the local page, a refused one from the hosted page, and an application command.
void PermissionLookup(benchmark::State& state, const char* command, bool local) {
  const sash::PermissionSet& permissions = *context().permissions;
  // The caller is prepared before the loop, which leaves the URL parsing of the remote case out of
  // the lookup's time.
  const sash::CallingContext caller =
      local ? sash::CallingContext::local()
            : sash::CallingContext::remote(sash::Url::parse("http://app.vornaset.com/").value());
  for (auto _ : state) benchmark::DoNotOptimize(permissions.lookup(command, "main", "main", caller));
}
BENCHMARK_CAPTURE(PermissionLookup, granted_local, "plugin:opener|open_url", true);
BENCHMARK_CAPTURE(PermissionLookup, refused_remote, "plugin:opener|open_url", false);
BENCHMARK_CAPTURE(PermissionLookup, app_command, "greet", false);

}  // namespace

BENCHMARK_MAIN();
