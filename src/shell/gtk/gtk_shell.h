#pragma once
// Entry point of the GTK backend. Includes no GTK header, so the program's
// start-up code can pick the backend without seeing platform types.

#include <memory>
#include <string>
#include <vector>

#include "shell/backend.h"
#include "shell/shell.h"

namespace vorn::shell::gtk {

// A certificate the web views accept for one host although no authority
// signed it. Only test drivers fill this in, for servers they started.
struct TrustedCertificate {
  std::string host;
  std::string pemFile;
};

struct GtkShellOptions {
  std::vector<TrustedCertificate> trustedCertificates;
};

std::unique_ptr<Shell> createGtkShell(ShellSettings settings, GtkShellOptions options = {});

// The system facts this backend gives the program; test drivers that build
// their own shell take them from here.
PlatformFacts gtkPlatformFacts();

}  // namespace vorn::shell::gtk
