#pragma once
// The module "__KOVRA_CHANNEL__": its one command "fetch" hands a page the
// channel message queued under the data id in the "Kovra-Channel-Id" header.

#include <memory>
#include <string_view>

#include "bridge/dispatch/module.h"
#include "bridge/transport/channel_streams/channel.h"

namespace vorn::bridge {

inline constexpr std::string_view kChannelFetchModuleName = "__KOVRA_CHANNEL__";

class ChannelFetchModule : public Module {
 public:
  explicit ChannelFetchModule(std::shared_ptr<ChannelDataQueue> queue) : queue_(std::move(queue)) {}
  std::string_view name() const override { return kChannelFetchModuleName; }
  bool handle(CommandCall& call) override;
  std::vector<std::string> commandNames() const override { return {"fetch"}; }

 private:
  std::shared_ptr<ChannelDataQueue> queue_;
};

}  // namespace vorn::bridge
