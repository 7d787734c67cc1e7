// What one page request and one bridge call cost inside the core, without the
// engine: the private origin, the endpoint reader, dispatch of greet and the
// reply script of the message transport.
#include <benchmark/benchmark.h>

#include "greet.hpp"
#include "sash/assets/asset_handler.hpp"
#include "sash/bridge/endpoint.hpp"
#include "sash/bridge/posted_message_reply.hpp"
#include "sash/dispatch/dispatch.hpp"
#include "sash/generated_context.hpp"
#include "sash/dispatch/plugin_registry.hpp"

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
  // This is the same text greet_request sends as Sash-Invoke-Key, so the two literals have to
  // change together.
  const std::string key = "0123456789abcdefghij";
  sash::CommandDispatcher dispatcher(key, *context().permissions, registry, vornaset::command_table,
                                     sash::PrivateOrigin{"sash", "localhost"},
                                     sash::AppCommandCallers::from_config(context().config.app));
  const sash::CallSource source{"main", "main"};
  // The JSON around the name adds 11 bytes: with an argument of 3 the body is {"name":"nnn"}, 14
  // bytes, and the throughput below counts those 14.
  const std::string body = "{\"name\":\"" + std::string(static_cast<std::size_t>(state.range(0)), 'n') + "\"}";
  for (auto _ : state) {
    // Unlike in EndpointReadBytes, building the request is part of the timed work here, including
    // its copies of the body.
    auto read = sash::bridge::read_endpoint_request(greet_request(body));
    sash::HttpResponse response;
    // std::get throws if the read gave anything but a CallRecord, so a rejected request ends the
    // run instead of being timed as a call. The callback writes to the local response by
    // reference, and the next statement uses it, so this relies on the reply arriving before
    // dispatch returns.
    dispatcher.dispatch(std::move(std::get<sash::CallRecord>(read)), source,
                        [&](sash::Reply reply) { response = sash::bridge::endpoint_response(std::move(reply)); });
    benchmark::DoNotOptimize(response);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.size()));
}
BENCHMARK(GreetRoundTrip)->Arg(3)->Arg(3 << 20);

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
