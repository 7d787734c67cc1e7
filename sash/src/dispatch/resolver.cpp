#include <atomic>

#include "sash/util/json_text.hpp"
#include "sash/plugin.hpp"

namespace sash {

// Shared by every copy of a resolver: the responder and whether it was used.
struct Resolver::State {
  explicit State(Responder r) : respond(std::move(r)) {}
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // A command that loses its last resolver without answering would leave the
  // page's promise pending for good; answer it with an error instead.
  ~State() {
    if (!answered.exchange(true)) respond(Reply::failure("the command ended without a reply"));
  }

  std::atomic<bool> answered{false};
  Responder respond;
};

Resolver::Resolver(Responder respond) : state_(std::make_shared<State>(std::move(respond))) {}

void Resolver::reply(Reply reply) const {
  // Copies may answer from several threads; exactly one answer gets through.
  if (state_->answered.exchange(true)) return;
  // Only the winner touches the responder; letting go of it at once frees what
  // it holds (a pending request, a page handle) before the copies are gone.
  const Responder respond = std::move(state_->respond);
  respond(std::move(reply));
}

void Resolver::resolve(const Json& value) const { reply(Reply{Reply::Status::ok, result_json_text(value)}); }

void Resolver::resolve_json_text(std::string text) const { reply(Reply{Reply::Status::ok, std::move(text)}); }

void Resolver::resolve_bytes(Bytes bytes) const { reply(Reply::success_bytes(std::move(bytes))); }

void Resolver::reject(const std::string& text) const { reply(Reply::failure(text)); }

}  // namespace sash
