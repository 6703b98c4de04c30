#pragma once
// The "kovra" scheme handler of one web view: serves the packaged assets on
// the shell's worker pool.

#include <string>
#include <string_view>

#include "config/packaged_assets.h"
#include "shell/scheme.h"
#include "shell/shell.h"

namespace vorn::bridge {

// The origin sent back as "Access-Control-Allow-Origin": scheme, "://", host
// and a non-default port of the web view's initial address; "null" when the
// address has no host or does not parse.
std::string windowOriginOf(std::string_view initialUrl);

// Each request becomes one task on the worker pool that answers exactly once.
// `shell` and `assets` must outlive every request the handler receives.
shell::SchemeHandler makeAppContentHandler(shell::Shell& shell,
                                           const config::PackagedAssets& assets,
                                           std::string windowOrigin);

}  // namespace vorn::bridge
