#pragma once
// What a desktop backend gives the program: the facts of the system it runs
// on and the shell that renders with it. The build links exactly one backend,
// which defines createBackend(); the program asks for nothing else by name.

#include <functional>
#include <memory>
#include <string>

#include "shell/shell.h"
#include "support/base_dirs.h"

namespace vorn::shell {

struct PlatformFacts {
  // The short system name page scripts branch on ("macos" is treated apart).
  std::string osName;
  // The program's installed data folder.
  std::string resourceDir;
  // The user's base directories, read per call so a changed environment is seen.
  std::function<std::unique_ptr<const support::BaseDirs>()> baseDirs;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const PlatformFacts& facts() const = 0;
  // The shell of this platform, made on the thread that will run it.
  virtual std::unique_ptr<Shell> createShell(ShellSettings settings) = 0;
};

// The backend this program was built with.
std::unique_ptr<Backend> createBackend();

}  // namespace vorn::shell
