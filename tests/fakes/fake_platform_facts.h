#pragma once
// System facts for tests: a Linux-named system whose folders come from a
// fixed home, never from the machine running the tests.

#include <memory>
#include <optional>
#include <string>

#include "shell/backend.h"

namespace vorn::testing {

inline shell::PlatformFacts fakePlatformFacts() {
  return shell::PlatformFacts{
      .osName = "linux",
      .resourceDir = "/usr/share/vorn-desktop",
      .baseDirs =
          [] {
            support::BaseDirSources sources;
            sources.env = [](std::string_view name) -> std::optional<std::string> {
              if (name == "HOME") return "/home/test";
              return std::nullopt;
            };
            return std::make_unique<support::XdgBaseDirs>(std::move(sources));
          },
  };
}

}  // namespace vorn::testing
