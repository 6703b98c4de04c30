// A small program that drives the GTK shell directly, without the bridge:
// one window on VORN_DRIVER_URL with fixed test scripts, echo handlers for the
// "ipc" and "kovra" schemes, and an "ipc" message handler that answers into
// the page. End-to-end tests of the backend run it instead of the program.
//
// Every shell event is written to stderr as one line, "event: " and a JSON
// object with its "type" and fields, so tests can follow native events.
//
// Environment:
//   VORN_DRIVER_URL          address of the first window (required)
//   VORN_DRIVER_TITLE        window title (default "VORN")
//   VORN_DRIVER_TRUST_CERT   PEM file of a test server's self-signed certificate
//   VORN_DRIVER_TRUST_HOST   the host that certificate is accepted for

#include <cstdio>
#include <cstdlib>
#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <variant>

#include "bridge/dispatch/shell_error_text.h"
#include "shell/gtk/gtk_shell.h"

namespace {

using vorn::shell::Shell;
using Json = nlohmann::json;

// The fallback applies only when the variable is unset. One that is set but empty comes back as
// "", so an empty VORN_DRIVER_TITLE gives an empty title, and main can treat an unset and an empty
// VORN_DRIVER_URL alike.
std::string env(const char* name, std::string fallback = {}) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : fallback;
}

// How many of the next close requests are declined.
int declinedCloses = 0;

// The echo handler asks twice, once on entry and once where the answer is built, so that a page
// can compare "handlerThread" with "answerThread".
std::string threadName(Shell& shell) {
  return shell.onUiThread() ? "ui" : "other";
}

// Each header becomes a [name, value] array instead of an object key, which keeps repeated names
// and their order. Starting from Json::array() makes an empty list print as [] and not as null.
Json headersJson(const vorn::shell::Headers& headers) {
  Json out = Json::array();
  for (const auto& header : headers) out.push_back({header.name, header.value});
  return out;
}

// Echoes the request back. The path picks how: ".../worker" answers from a
// worker thread, ".../never" never answers, ".../status/<n>" sets the status.
vorn::shell::SchemeHandler echoHandler(Shell& shell, std::string scheme) {
  // The handler keeps a reference to the shell, so the shell has to outlive every web view spec
  // built with it. The scheme name is copied in, since the parameter is gone by the time a request
  // arrives.
  return
      [&shell, scheme](vorn::shell::SchemeRequest request, vorn::shell::SchemeResponder responder) {
        if (request.uri.find("/never") != std::string::npos) return;
        // A request without a body is echoed as null and one with an empty body as "", so a test
        // can tell the two apart.
        Json echo = {
            {"scheme", scheme},
            {"method", request.method},
            {"uri", request.uri},
            {"headers", headersJson(request.headers)},
            {"body", request.body ? Json(std::string(request.body->begin(), request.body->end()))
                                  : Json(nullptr)},
            {"webview", request.webviewLabel},
            {"handlerThread", threadName(shell)}};
        vorn::shell::SchemeResponse response;
        // "/status/" is 8 characters long, so the number starts at + 8. atoi stops at the first
        // character that is not a digit: "/status/404/worker" gives 404 and is still answered from
        // a worker below. Without this part the response keeps its default status.
        if (auto at = request.uri.find("/status/"); at != std::string::npos) {
          response.status = std::atoi(request.uri.c_str() + at + 8);
        }
        // Pages calling these schemes are on another origin, so the answer has to allow theirs
        // before their scripts may read it. X-Echo must also be listed as exposed, or a
        // cross-origin script could not see it.
        const std::string* origin = vorn::shell::findHeader(request.headers, "Origin");
        response.headers = {{"Content-Type", "application/json"},
                            {"Access-Control-Allow-Origin", origin ? *origin : "*"},
                            {"Access-Control-Expose-Headers", "X-Echo"},
                            {"X-Echo", "yes"}};
        if (request.uri.find("/worker") != std::string::npos) {
          // The task owns copies of the echo, the response and the responder, because the handler
          // returns without waiting for it. "answerThread" is filled in inside the task, as
          // threadName reports the thread it is called on.
          shell.postToWorker([&shell, echo, response, responder]() mutable {
            echo["answerThread"] = threadName(shell);
            response.body = echo.dump();
            responder.respond(std::move(response));
          });
          return;
        }
        echo["answerThread"] = threadName(shell);
        response.body = echo.dump();
        responder.respond(std::move(response));
      };
}

// Declared early because the two functions need each other: onMessage opens windows with this
// spec, and the spec's message handler calls onMessage.
vorn::shell::WebViewSpec webviewSpec(Shell& shell, std::string label, std::string url);

// The refusal as pages would read it, or "".
template <typename T>
std::string errorText(const std::expected<T, vorn::shell::ShellError>& result) {
  // A template because the results of createWindow and of run carry different values but the same
  // error type.
  return result ? std::string() : vorn::bridge::shellErrorText(result.error());
}

// The test for window.__driverReply makes this do nothing on a page that has not defined the
// function. The JSON text is pasted in as a JavaScript expression, so strings in it arrive already
// quoted and escaped.
void reply(vorn::shell::WebView& view, const Json& value) {
  view.evaluateScript("window.__driverReply && window.__driverReply(" + value.dump() + ")");
}

// Messages: "destroy" closes the sender's window, "keep-open-once" declines
// the next close request, "request-close" asks the sender's window to close, "quit" quits,
// "open:<label>:<url>" opens another window, "hide-all" / "show-all" and "theme:dark|light|system"
// call the app-wide controls, "window-theme:dark|light|system" the sender's window's theme,
// "state" answers the sender's window's visible and minimised states, "size:<w>x<h>" sets
// the sender's window's content size,
// "from-worker:<text>" answers from a worker thread, any other text is echoed with the page
// address.
void onMessage(Shell& shell, const std::string& label, std::string text, std::string pageUrl) {
  // The web view is looked up by label for each message instead of being held by the handler, so a
  // message whose sender is already gone is dropped here.
  vorn::shell::WebView* view = shell.webview(label);
  if (!view) return;
  if (text == "destroy") {
    // No reply follows, since the page that would read it goes with the window. "quit" and
    // "request-close" send none either.
    shell.window(view->windowLabel())->destroy();
  } else if (text == "keep-open-once") {
    // Set to 1, not incremented: sending the message twice before a close still declines only one
    // request.
    declinedCloses = 1;
    reply(*view, {{"done", text}});
  } else if (text == "state") {
    auto* window = shell.window(view->windowLabel());
    reply(*view, {{"visible", window->state(vorn::shell::WindowState::Visible)},
                  {"minimized", window->state(vorn::shell::WindowState::Minimized)}});
  } else if (text.starts_with("size:")) {
    // For "size:640x480" the search starts after the prefix and finds the x at 8, so the width is
    // the 3 characters from 5, "640", and the height is everything from 9, "480".
    const auto by = text.find('x', 5);
    shell.window(view->windowLabel())
        ->setInnerSize({std::stod(text.substr(5, by - 5)), std::stod(text.substr(by + 1))});
    reply(*view, {{"done", text}});
  } else if (text == "quit") {
    shell.quit();
  } else if (text == "request-close") {
    // Unlike destroy, this can be declined: the observer in main keeps the window open while
    // declinedCloses is above zero.
    shell.window(view->windowLabel())->requestClose();
  } else if (text.starts_with("open:")) {
    const auto rest = text.substr(5);
    const auto colon = rest.find(':');
    vorn::shell::WindowSpec window;
    window.label = window.title = rest.substr(0, colon);
    // The window spec is passed without being moved, because its label is also read for the web
    // view in the same call. Window and web view share that label, which is how onMessage later
    // finds the sender.
    auto created =
        shell.createWindow(window, webviewSpec(shell, window.label, rest.substr(colon + 1)));
    reply(*view, {{"opened", created.has_value()}, {"error", errorText(created)}});
  } else if (text.starts_with("open-spec:")) {
    // The text after the 10-character prefix is a JSON object. "label" and "url" are required, as
    // at() throws without them; the size, "resizable" and "decorations" have defaults.
    const Json spec = Json::parse(text.substr(10));
    vorn::shell::WindowSpec window;
    window.label = window.title = spec.at("label").get<std::string>();
    window.innerSize = {spec.value("width", 800.0), spec.value("height", 600.0)};
    // "x" stands for the pair: "y" is read without a default and must be present whenever "x" is.
    if (spec.contains("x")) window.position = vorn::shell::LogicalPosition{spec["x"], spec["y"]};
    window.resizable = spec.value("resizable", true);
    window.decorations = spec.value("decorations", true);
    auto webview = webviewSpec(shell, window.label, spec.at("url").get<std::string>());
    // "viewX" alone decides whether the web view gets its own place in the window. The other three
    // view fields have no defaults, so they must come with it.
    if (spec.contains("viewX")) {
      webview.position = vorn::shell::LogicalPosition{spec["viewX"], spec["viewY"]};
      webview.size = vorn::shell::LogicalSize{spec["viewWidth"], spec["viewHeight"]};
    }
    auto created = shell.createWindow(window, std::move(webview));
    reply(*view, {{"opened", created.has_value()}, {"error", errorText(created)}});
  } else if (text == "hide-all" || text == "show-all") {
    shell.setAllWindowsVisible(text == "show-all");
    reply(*view, {{"done", text}});
  } else if (text.starts_with("window-theme:")) {
    const auto name = text.substr(13);
    // Names other than "dark" and "light", "system" among them, become an empty optional, meaning
    // that no theme is forced on this window. The "theme:" branch below maps names the same way
    // for the whole program.
    shell.window(view->windowLabel())
        ->setTheme(name == "dark"    ? std::optional(vorn::shell::Theme::Dark)
                   : name == "light" ? std::optional(vorn::shell::Theme::Light)
                                     : std::nullopt);
    reply(*view, {{"done", text}});
  } else if (text.starts_with("theme:")) {
    const auto name = text.substr(6);
    shell.setAppTheme(name == "dark"    ? std::optional(vorn::shell::Theme::Dark)
                      : name == "light" ? std::optional(vorn::shell::Theme::Light)
                                        : std::nullopt);
    reply(*view, {{"done", text}});
  } else if (text.starts_with("from-worker:")) {
    shell.postToWorker([view, text, pageUrl] {
      // Evaluated off the UI thread on purpose: the backend must hand it over.
      reply(*view, {{"text", text}, {"url", pageUrl}, {"worker", true}});
    });
  } else {
    reply(*view, {{"text", text}, {"url", pageUrl}});
  }
}

// `window.ipc.postMessage(text)` for the test pages, in the shape the shell
// relays to the message handler.
std::string posterScript() {
  // The event name comes from the shell's own constant, so the script follows if that name
  // changes. The text travels as the event's detail.
  return "window.ipc = {postMessage: function (text) { window.dispatchEvent(new CustomEvent('" +
         std::string(vorn::shell::kScriptMessageEvent) + "', {detail: text})); }};";
}

// The order of the list matters. The 'second' script pushes without creating the array, so it
// would throw unless 'first' had already run; a page that finds ['first', 'second'] knows the
// scripts ran in the order given.
std::vector<vorn::shell::InitScript> testScripts() {
  return {
      {posterScript(), true},
      {"window.__driverOrder = (window.__driverOrder || []).concat('first');", true},
      {"window.__driverAllFrames = (window.__driverAllFrames || 0) + 1;", false},
      {"window.__driverOrder.push('second');", true},
  };
}

vorn::shell::WebViewSpec webviewSpec(Shell& shell, std::string label, std::string url) {
  vorn::shell::WebViewSpec spec;
  // Copied, not moved, because the message handler below still captures the label.
  spec.label = label;
  spec.url = std::move(url);
  spec.initScripts = testScripts();
  // Both schemes share one echo handler; the "scheme" field of the answer tells which of them was
  // called.
  for (const char* scheme : {"ipc", "kovra"})
    spec.schemes.emplace_back(scheme, echoHandler(shell, scheme));
  spec.ipcHandler = [&shell, label](std::optional<std::string> text, std::string pageUrl) {
    // A message that carries no text is ignored.
    if (text) onMessage(shell, label, std::move(*text), std::move(pageUrl));
  };
  return spec;
}

Json sizeJson(vorn::shell::PhysicalSize size) {
  return {{"width", size.width}, {"height", size.height}};
}

Json positionJson(vorn::shell::PhysicalPosition position) {
  return {{"x", position.x}, {"y", position.y}};
}

const char* themeName(vorn::shell::Theme theme) {
  return theme == vorn::shell::Theme::Dark ? "dark" : "light";
}

const char* dragPhaseName(vorn::shell::DragPhase phase) {
  using vorn::shell::DragPhase;
  // There is no default case, so a compiler that checks switches over enums can point out a phase
  // added later. The "?" after it covers values outside the enum.
  switch (phase) {
    case DragPhase::Enter:
      return "enter";
    case DragPhase::Over:
      return "over";
    case DragPhase::Drop:
      return "drop";
    case DragPhase::Leave:
      return "leave";
  }
  return "?";
}

// Joins several lambdas into one callable object whose call operators form a single overload set.
// std::visit then picks the lambda by the type of the event.
template <typename... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};

// There is no catch-all lambda, so an event type added to ShellEvent does not compile until it
// gets a case here. Each lambda names Json as its return type, both because std::visit needs one
// common type and because the braces could not be deduced.
Json eventJson(const vorn::shell::ShellEvent& event) {
  namespace vs = vorn::shell;
  return std::visit(
      Overloaded{
          [](const vs::Resized& e) -> Json {
            return {{"type", "resized"}, {"window", e.window}, {"size", sizeJson(e.size)}};
          },
          [](const vs::Moved& e) -> Json {
            return {
                {"type", "moved"}, {"window", e.window}, {"position", positionJson(e.position)}};
          },
          [](const vs::Focused& e) -> Json {
            return {{"type", "focused"}, {"window", e.window}};
          },
          [](const vs::Blurred& e) -> Json {
            return {{"type", "blurred"}, {"window", e.window}};
          },
          [](const vs::ScaleChanged& e) -> Json {
            return {{"type", "scale-changed"},
                    {"window", e.window},
                    {"scaleFactor", e.scaleFactor},
                    {"size", sizeJson(e.size)}};
          },
          [](const vs::ThemeChanged& e) -> Json {
            return {{"type", "theme-changed"}, {"window", e.window}, {"theme", themeName(e.theme)}};
          },
          [](const vs::DragDrop& e) -> Json {
            return {{"type", "drag"},
                    {"window", e.window},
                    {"phase", dragPhaseName(e.phase)},
                    {"paths", e.paths},
                    {"position", positionJson(e.position)}};
          },
          [](const vs::CloseRequested& e) -> Json {
            return {{"type", "close-requested"}, {"window", e.window}};
          },
          [](const vs::WindowCreated& e) -> Json {
            return {{"type", "window-created"}, {"window", e.window}};
          },
          [](const vs::WebViewCreated& e) -> Json {
            return {{"type", "webview-created"}, {"webview", e.webview}};
          },
          [](const vs::DocumentCommitted& e) -> Json {
            return {{"type", "document-committed"}, {"webview", e.webview}};
          },
          [](const vs::LoadFailed& e) -> Json {
            return {{"type", "load-failed"}, {"webview", e.webview}, {"url", e.url}};
          },
          [](const vs::WindowDestroyed& e) -> Json {
            return {{"type", "window-destroyed"}, {"window", e.window}};
          },
          [](const vs::WebViewDestroyed& e) -> Json {
            return {{"type", "webview-destroyed"}, {"webview", e.webview}};
          },
          [](const vs::WebProcessGone& e) -> Json {
            return {{"type", "web-process-gone"}, {"webview", e.webview}};
          },
          [](const vs::MenuItemActivated& e) -> Json {
            // An event without an item is written with an empty "item", so the field is present
            // either way.
            return {{"type", "menu-item-activated"},
                    {"window", e.window},
                    {"item", e.item ? e.item->id() : std::string()}};
          },
          [](const vs::LinkReceived& e) -> Json {
            return {{"type", "link-received"}, {"link", e.link}};
          },
          [](const vs::Exiting&) -> Json {
            return {{"type", "exiting"}};
          },
      },
      event);
}

}  // namespace

// The exit status tells how far the program came: 2 without an address, 3 when the shell could not
// run, otherwise the status that run returned. A first window that cannot be created aborts.
int main() {
  const std::string url = env("VORN_DRIVER_URL");
  if (url.empty()) {
    std::fprintf(stderr, "driver: VORN_DRIVER_URL is not set\n");
    return 2;
  }
  vorn::shell::gtk::GtkShellOptions options;
  if (auto cert = env("VORN_DRIVER_TRUST_CERT"); !cert.empty()) {
    options.trustedCertificates.push_back({env("VORN_DRIVER_TRUST_HOST", "127.0.0.1"), cert});
  }
  vorn::shell::ShellSettings settings;
  settings.identifier = "app.vorn.desktop.driver";
  settings.appName = "VORN";
  settings.appVersion = "0.1.0";
  auto shell = vorn::shell::gtk::createGtkShell(std::move(settings), std::move(options));
  // Set before run, so that the events of the first window are written too. Each event is printed
  // as JSON first; three kinds then get a plain "driver:" line as well.
  shell->setObserver([&shell](const vorn::shell::ShellEvent& event) {
    std::fprintf(stderr, "event: %s\n", eventJson(event).dump().c_str());
    if (const auto* gone = std::get_if<vorn::shell::WebViewDestroyed>(&event)) {
      std::fprintf(stderr, "driver: webview destroyed %s\n", gone->webview.c_str());
    } else if (std::holds_alternative<vorn::shell::Exiting>(event)) {
      std::fprintf(stderr, "driver: exit\n");
    } else if (const auto* close = std::get_if<vorn::shell::CloseRequested>(&event)) {
      const std::string& label = close->window;
      std::fprintf(stderr, "driver: close requested %s\n", label.c_str());
      // Decided and counted down before the pages are told, so that "kept" in their message
      // matches what happens to the window. Calling keepOpen is what declines the request; without
      // it the close goes ahead.
      const bool keep = declinedCloses > 0;
      if (keep) --declinedCloses;
      if (auto* window = shell->window(label)) {
        for (auto* view : window->webviews())
          reply(*view, {{"closeRequested", label}, {"kept", keep}});
      }
      if (keep) close->keepOpen();
    }
  });

  // The first window is created in the callback that run calls, not before run. The callback
  // returns nothing, so a failure there ends the process on the spot.
  auto status = shell->run([&] {
    vorn::shell::WindowSpec window;
    window.label = "main";
    window.title = env("VORN_DRIVER_TITLE", "VORN");
    window.innerSize = {1280, 860};
    if (auto created = shell->createWindow(window, webviewSpec(*shell, "main", url)); !created) {
      std::fprintf(stderr, "driver: %s\n", errorText(created).c_str());
      std::abort();
    }
  });
  if (!status) {
    std::fprintf(stderr, "driver: %s\n", errorText(status).c_str());
    return 3;
  }
  return *status;
}
