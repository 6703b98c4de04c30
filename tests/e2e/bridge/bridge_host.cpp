// The bridge on the GTK shell, for end-to-end tests and benchmarks of the
// transport: one window "main" on VORN_BRIDGE_HOST_URL, prepared by the real
// Bridge with the program's access rules, plus a "test" module that pages may
// call from 127.0.0.1 and recording stand-ins for the window and web view
// modules (the scripts' drag, print and zoom calls land there).
//
// Environment:
//   VORN_BRIDGE_HOST_URL         address of the window (required)
//   VORN_BRIDGE_HOST_KEY         bridge key (default: a fresh random one)
//   VORN_BRIDGE_HOST_ZOOM        "1": zoom hot-keys on
//   VORN_BRIDGE_HOST_FLOORS      "1": the benchmark's floors beside the bridge in
//                                the same web view (see addFloorsBeside)
//   VORN_BRIDGE_HOST_TRUST_CERT  PEM file of a test server's certificate
//   VORN_BRIDGE_HOST_TRUST_HOST  the host it is accepted for (default 127.0.0.1)

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "app/bridge_key.h"
#include "bridge/bridge.h"
#include "bridge/dispatch/shell_error_text.h"
#include "bridge/page/bootstrap.h"
#include "shell/gtk/gtk_shell.h"

namespace {

using namespace vorn;
using bridge::Bytes;
using bridge::Json;

std::string env(const char* name, std::string fallback = {}) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : fallback;
}

// Admitted calls of the stand-in modules, for "plugin:test|recorded".
struct Recorder {
  std::mutex mutex;
  Json calls = Json::array();
  void add(std::string cmd, const bridge::BridgeBody& body) {
    std::lock_guard lock(mutex);
    calls.push_back({{"cmd", std::move(cmd)},
                     {"body", std::holds_alternative<Json>(body) ? std::get<Json>(body) : Json()}});
  }
  Json take() {
    std::lock_guard lock(mutex);
    return std::exchange(calls, Json::array());
  }
};

class RecordingModule : public bridge::Module {
 public:
  RecordingModule(std::string name, Recorder& recorder)
      : name_(std::move(name)), recorder_(recorder) {}
  std::string_view name() const override { return name_; }
  bool handle(bridge::CommandCall& call) override {
    recorder_.add(call.request.cmd, call.request.body);
    call.responder.respond(bridge::ok(Json(nullptr)));
    return true;
  }
  // Takes every command, whatever its name.
  std::vector<std::string> commandNames() const override { return {}; }

 private:
  std::string name_;
  Recorder& recorder_;
};

// 0, 1, ..., 255, 0, 1, ...: laid out in blocks, as cheap to make as the
// floor's fixed bytes.
Bytes countingBytes(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < std::min<std::size_t>(size, 256); ++i) {
    bytes[i] = static_cast<std::uint8_t>(i);
  }
  for (std::size_t done = 256; done < size; done *= 2) {
    std::copy_n(bytes.begin(), std::min(done, size - done), bytes.begin() + done);
  }
  return bytes;
}

Json argument(const bridge::CommandCall& call, const char* name) {
  const auto* body = std::get_if<Json>(&call.request.body);
  if (!body || !body->is_object() || !body->contains(name)) return Json();
  return (*body)[name];
}

// Commands whose answers the tests check exactly.
class TestModule : public bridge::Module {
 public:
  TestModule(shell::Shell& shell, bridge::Channels& channels, Recorder& recorder)
      : shell_(shell), channels_(channels), recorder_(recorder) {}
  std::string_view name() const override { return "test"; }
  std::vector<std::string> commandNames() const override {
    return {"noop", "echo", "headers", "raw", "fail", "later", "recorded", "stream"};
  }

  bool handle(bridge::CommandCall& call) override {
    const std::string& command = call.command;
    if (command == "noop") {
      call.responder.respond(bridge::ok(Json(nullptr)));
    } else if (command == "echo") {
      call.responder.respond(bridge::ok(call.request.body));
    } else if (command == "headers") {
      Json headers = Json::object();
      for (const auto& header : call.request.headers) headers[header.name] = header.value;
      call.responder.respond(bridge::ok(headers));
    } else if (command == "raw") {
      call.responder.respond(bridge::ok(countingBytes(argument(call, "size").get<std::size_t>())));
    } else if (command == "fail") {
      call.responder.respond(bridge::fail("test failure"));
    } else if (command == "later") {
      // Answers from another thread after the handler has returned.
      std::thread([responder = call.responder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        responder.respond(bridge::ok(Json("later")));
      }).detach();
    } else if (command == "recorded") {
      call.responder.respond(bridge::ok(recorder_.take()));
    } else if (command == "stream") {
      stream(call);
    } else {
      return false;
    }
    return true;
  }

 private:
  // Sends the described messages on the page's channel, then releases it.
  // {channel, messages: [{json: n} | {raw: n}], worker: bool}
  void stream(bridge::CommandCall& call) {
    auto sender =
        channels_.sender(argument(call, "channel").get<std::string>(), call.request.webviewLabel);
    if (!sender) return call.responder.respond(bridge::fail(sender.error()));
    auto run = [sender = std::shared_ptr(std::move(*sender)), messages = argument(call, "messages"),
                responder = call.responder]() mutable {
      for (const auto& message : messages) {
        if (message.contains("json")) {
          (void)sender->send(Json(std::string(message["json"].get<std::size_t>() - 2, 'j')));
        } else {
          (void)sender->send(countingBytes(message["raw"].get<std::size_t>()));
        }
      }
      sender.reset();  // the end record
      responder.respond(bridge::ok(Json(messages.size())));
    };
    if (argument(call, "worker").is_boolean() && argument(call, "worker").get<bool>()) {
      shell_.postToWorker(std::move(run));
    } else {
      run();
    }
  }

  shell::Shell& shell_;
  bridge::Channels& channels_;
  Recorder& recorder_;
};

// The program's own rules, plus grants for this host's test commands and the
// zoom command from test pages in "main".
config::CapabilitySet hostCapabilities() {
  auto real = config::buildCapabilitySet();
  if (!real) {
    std::fprintf(stderr, "host: %s\n", real.error().c_str());
    std::abort();
  }
  auto allowed = real->allowed();
  std::vector<config::CommandGrant> grants;
  for (const char* pattern : {"http://127.0.0.1:*/**", "https://127.0.0.1:*/**"}) {
    auto compiled = config::compileOriginPattern(pattern);
    if (!compiled) std::abort();
    grants.push_back({.origin = *compiled, .windows = {{"main"}}, .webviews = {}, .scopeId = {}});
  }
  for (const char* command :
       {"noop", "echo", "headers", "raw", "fail", "later", "recorded", "stream"}) {
    allowed[std::string("plugin:test|") + command] = grants;
  }
  allowed["plugin:webview|set_webview_zoom"] = grants;
  return config::CapabilitySet(real->modules(), std::move(allowed), real->denied());
}

// The floors' handlers: nothing between page and answer.
void answerBareCall(shell::SchemeRequest, shell::SchemeResponder responder) {
  shell::SchemeResponse response;
  response.headers = {{"Content-Type", "application/json"},
                      {"Access-Control-Allow-Origin", "*"},
                      {"Access-Control-Expose-Headers", "Kovra-Response"},
                      {"Kovra-Response", "ok"}};
  response.body = "null";
  responder.respond(std::move(response));
}

// Fixed bytes of the size named in the path, for the stream floor.
void answerBareBytes(shell::SchemeRequest request, shell::SchemeResponder responder) {
  const auto size = std::strtoul(request.uri.c_str() + request.uri.rfind('/') + 1, nullptr, 10);
  shell::SchemeResponse response;
  response.headers = {{"Content-Type", "application/octet-stream"},
                      {"Access-Control-Allow-Origin", "*"}};
  response.body.assign(size, 'b');
  responder.respond(std::move(response));
}

// Echoes the id the bare page put first, without decoding anything else. The
// answer has the shape of the real one, a call with the id and a value;
// "|one" asks for a call with the id alone, which the engine runs on a fast
// path that skips compiling the script.
void answerBareMessage(shell::Shell& shell, const std::string& text) {
  const auto comma = text.find(',');
  const std::string id = text.substr(1, comma == std::string::npos ? 0 : comma - 1);
  const bool oneArgument = text.find("|one") != std::string::npos;
  if (auto* view = shell.webview("main")) {
    view->evaluateScript("window.__bareAnswer(" + id + (oneArgument ? ")" : ", null)"));
  }
}

// The text of the first run of decimal digits after `field` in `text`.
std::string digitsAfter(const std::string& text, std::string_view field) {
  auto at = text.find(field);
  if (at == std::string::npos) return "0";
  at = text.find_first_of("0123456789", at + field.size());
  if (at == std::string::npos) return "0";
  return text.substr(at, text.find_first_not_of("0123456789", at) - at);
}

// Answers a call the bridge's own sender posted, in the bridge's own answer
// form (one run for runCallbacks), without decoding it.
void answerSenderMessage(shell::Shell& shell, const std::string& text) {
  const std::string id = digitsAfter(text, "\"callback\":");
  if (auto* view = shell.webview("main")) {
    view->evaluateScript("window.__KOVRA_INTERNALS__.runCallbacks([0," + id + ",0,null])");
  }
}

// Both floors beside the bridge in one web view, so a page can time them in
// turns and the machine's drift falls on all alike. The bare floor: the same
// engine and shell with nothing between page and answer, on the "floor" and
// "bare" schemes and for messages in the bare page's form (a JSON array). The
// sender floor: the bridge's own page scripts on bare handlers (command
// "test|floor-noop"), which leaves the shell's decoding, checks and dispatch
// as the only difference to the bridge.
constexpr std::string_view kSenderFloor = "plugin:test|floor-noop";
constexpr std::string_view kSenderFloorPath = "plugin%3Atest%7Cfloor-noop";

void addFloorsBeside(shell::Shell& shell, shell::WebViewSpec& spec) {
  for (auto& [name, handler] : spec.schemes) {
    if (name != "ipc") continue;
    handler = [bridgeHandler = std::move(handler)](shell::SchemeRequest request,
                                                   shell::SchemeResponder responder) {
      if (request.uri.find(kSenderFloorPath) != std::string::npos) {
        return answerBareCall(std::move(request), std::move(responder));
      }
      bridgeHandler(std::move(request), std::move(responder));
    };
  }
  spec.schemes.emplace_back("floor", answerBareCall);
  spec.schemes.emplace_back("bare", answerBareBytes);
  spec.ipcHandler = [&shell, bridgeHandler = std::move(spec.ipcHandler)](
                        std::optional<std::string> text, std::string url) {
    if (text && text->starts_with('[')) return answerBareMessage(shell, *text);
    if (text && text->find(kSenderFloor) != std::string::npos) {
      return answerSenderMessage(shell, *text);
    }
    bridgeHandler(std::move(text), std::move(url));
  };
}

}  // namespace

int main() {
  const std::string url = env("VORN_BRIDGE_HOST_URL");
  if (url.empty()) {
    std::fprintf(stderr, "host: VORN_BRIDGE_HOST_URL is not set\n");
    return 2;
  }
  shell::gtk::GtkShellOptions options;
  if (auto cert = env("VORN_BRIDGE_HOST_TRUST_CERT"); !cert.empty()) {
    options.trustedCertificates.push_back({env("VORN_BRIDGE_HOST_TRUST_HOST", "127.0.0.1"), cert});
  }
  auto config = config::buildAppConfig();
  if (!config) std::abort();
  const auto assets = config::buildPackagedAssets();
  const auto capabilities = hostCapabilities();
  std::string key = env("VORN_BRIDGE_HOST_KEY");
  if (key.empty()) {
    auto made = app::generateBridgeKey();
    if (!made) std::abort();
    key = *made;
  }

  shell::ShellSettings settings;
  settings.identifier = "app.vorn.desktop.bridge-host";
  settings.appName = "VORN";
  settings.appVersion = "0.1.0";
  auto shell = shell::gtk::createGtkShell(std::move(settings), std::move(options));

  Recorder recorder;
  const auto osName = shell::gtk::gtkPlatformFacts().osName;
  bridge::Bridge bridge({*shell, *config, assets, capabilities, key,
                         bridge::renderBootstrapScript(key, osName), osName});
  bridge.modules().add(std::make_unique<TestModule>(*shell, bridge.channels(), recorder));
  bridge.modules().add(std::make_unique<RecordingModule>("window", recorder));
  bridge.modules().add(std::make_unique<RecordingModule>("webview", recorder));

  auto status = shell->run([&] {
    shell::WindowSpec window;
    window.label = "main";
    window.title = "VORN";
    window.innerSize = {1000, 700};
    shell::WebViewSpec spec;
    spec.label = "main";
    spec.url = url;
    spec.initScripts = {
        {"Object.defineProperty(window, '__VORN_DESKTOP__', { value: true });", true}};
    bridge.prepareWebView(spec, "main", env("VORN_BRIDGE_HOST_ZOOM") == "1");
    if (env("VORN_BRIDGE_HOST_FLOORS") == "1") addFloorsBeside(*shell, spec);
    if (auto created = shell->createWindow(window, std::move(spec)); !created) {
      std::fprintf(stderr, "host: %s\n", bridge::shellErrorText(created.error()).c_str());
      std::abort();
    }
  });
  if (!status) {
    std::fprintf(stderr, "host: %s\n", bridge::shellErrorText(status.error()).c_str());
    return 3;
  }
  return *status;
}
