#pragma once
// Badge number and progress go to docks and task bars over the session bus
// ("com.canonical.Unity.LauncherEntry"), the one desktop-wide channel for
// them on Linux. Without a session bus nobody could show them.

#include <cstdint>
#include <optional>
#include <string>

namespace vorn::shell::gtk {

struct LauncherEntry {
  std::optional<std::int64_t> count;
  std::optional<double> progress;  // 0..1
  bool urgent = false;
  // The application id, which names the desktop entry docks show it on.
  std::string applicationId;

  // The application's one entry.
  static LauncherEntry& instance();
  // Sends the whole entry; nothing happens without a session bus.
  void publish() const;
};

}  // namespace vorn::shell::gtk
