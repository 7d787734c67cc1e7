// The framework's reserved area behind the bridge's channel-fetch command:
// pages fetch data that a streaming channel left for them. No command of the
// framework streams yet, so its queue stays empty and every fetch says so.
#pragma once

#include <map>
#include <mutex>

#include "sash/bytes.hpp"
#include "sash/plugin.hpp"

namespace sash {

class ChannelArea : public Plugin {
 public:
  std::string_view name() const override { return "__SASH_CHANNEL__"; }
  bool handle(Invocation& invocation, const Resolver& resolver) override;

 private:
  std::mutex mutex_;
  std::map<std::uint32_t, Bytes> pending_;  // channel identifier to data waiting for the page
};

}  // namespace sash
