// Page fetches of "kovra://localhost/index.html" in the real engine.
//
//   assets_fetch_bench --shell|--shell-on-ui|--floor [--count N] [--parallel P]
//
// --shell: the program's own path: the GTK shell, the app content handler on
// the worker pool, lookup and decompression per request.
// --shell-on-ui: the same answer computed on the UI thread, to show what the
// trip through the worker pool costs.
// --floor: the same engine with a bare handler that answers every request on
// the UI thread with the same bytes and headers, without any lookup.
//
// The page (the placeholder itself) fetches the address in five rounds of N/5
// fetches one after the other and N/5 with P in flight, and posts the best
// round's rates to the "ipc" message handler; the program prints them as one
// JSON line and exits.

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bridge/content/app_content_handler.h"
#include "bridge/content/app_scheme.h"
#include "bridge/dispatch/shell_error_text.h"
#include "bridge/page/init_scripts.h"
#include "config/packaged_assets.h"
#include "shell/gtk/gtk_shell.h"

namespace {

// Gives a page a custom scheme address, lets the page time its own fetches, and prints the JSON
// text it posts back. main reads the arguments into Options and picks runShell or runFloor; both
// load the same address and inject the script built by pageScript, so the runs differ in the
// native code that answers the scheme. Each has a handler for the "ipc" message that prints the
// text, sets a reported flag and destroys the window. That flag decides the exit status, so a run
// that ends without a message returns 1.
constexpr const char* kAddress = "kovra://localhost/index.html";
// Sent by the floor as Access-Control-Allow-Origin; the shell modes derive their origin from the
// view's address instead.
constexpr const char* kOrigin = "kovra://localhost";

// Shell and ShellOnUi share runShell and differ only in the scheme handler installed there; Floor
// has its own setup in runFloor.
enum class Mode { Shell, ShellOnUi, Floor };

const char* modeName(Mode mode) {
  switch (mode) {
    case Mode::Shell:
      return "shell";
    case Mode::ShellOnUi:
      return "shell-on-ui";
    case Mode::Floor:
      return "floor";
  }
  return "";
}

// Both numbers must be at least 1, which main checks, because the page divides by parallel. With
// the defaults a round has 3000 / 5 = 600 sequential fetches, then 16 lanes of ceil(600 / 16) =
// 38.
struct Options {
  Mode mode = Mode::Shell;
  int count = 3000;
  int parallel = 16;
};

// Builds the measuring script. The concurrent part rounds up to whole lanes, so it returns the
// number really fetched (16 * 38 = 608 rather than 600) and the rate is computed from that. The
// count of bad answers is reset after the warm-up, so it covers the measured rounds only.
std::string pageScript(const Options& options) {
  std::string script = R"JS(
addEventListener('load', async function () {
  const address = 'kovra://localhost/index.html';
  const count = COUNT, parallel = PARALLEL;
  let bad = 0;
  async function one() {
    const response = await fetch(address, {cache: 'no-store'});
    const text = await response.text();
    if (response.status !== 200 || response.headers.get('Content-Type') !== 'text/html' ||
        !text.includes('Starting VORN')) bad++;
  }
  async function sequential(n) { for (let i = 0; i < n; i++) await one(); }
  async function concurrent(n) {
    const lanes = [];
    for (let l = 0; l < parallel; l++) lanes.push(sequential(Math.ceil(n / parallel)));
    await Promise.all(lanes);
    return Math.ceil(n / parallel) * parallel;
  }
  await sequential(200);  // warm-up
  await concurrent(200);
  bad = 0;
  // Several short rounds, keeping the best: other load on the machine only
  // ever slows a round down.
  let sequentialPerSecond = 0, concurrentPerSecond = 0;
  const rounds = 5, perRound = Math.ceil(count / rounds);
  for (let round = 0; round < rounds; round++) {
    let start = performance.now();
    await sequential(perRound);
    sequentialPerSecond =
        Math.max(sequentialPerSecond, perRound / ((performance.now() - start) / 1000));
    start = performance.now();
    const done = await concurrent(perRound);
    concurrentPerSecond =
        Math.max(concurrentPerSecond, done / ((performance.now() - start) / 1000));
  }
  window.ipc.postMessage(
      JSON.stringify({sequentialPerSecond, concurrentPerSecond, bad}));
});
)JS";
  // Replaces the first match only, and the search is case-sensitive, so the script's own "count"
  // and "parallel" stay untouched. The key must occur in the script: replace throws
  // std::out_of_range when find returns npos.
  auto replace = [&](std::string_view key, int value) {
    script.replace(script.find(key), key.size(), std::to_string(value));
  };
  replace("COUNT", options.count);
  replace("PARALLEL", options.parallel);
  return script;
}

// The text goes in unquoted as the value of "result", so it has to be JSON already.
void printResult(const std::string& json, Mode mode) {
  std::printf("{\"mode\":\"%s\",\"result\":%s}\n", modeName(mode), json.c_str());
  std::fflush(stdout);
}

// Runs both shell modes. The window is created in the callback given to run, while assets, options
// and reported live in this frame because the handlers refer to them for as long as run is active.
int runShell(const Options& options) {
  using namespace vorn;
  shell::ShellSettings settings;
  settings.identifier = "app.vorn.bench-assets";
  settings.appName = "bench";
  settings.appVersion = "0";
  auto shell = shell::gtk::createGtkShell(std::move(settings));
  const auto assets = config::buildPackagedAssets();
  bool reported = false;
  auto started = shell->run([&] {
    shell::WebViewSpec view;
    view.label = "main";
    view.url = kAddress;
    view.initScripts.push_back({bridge::channelObjectScript(), true});
    view.initScripts.push_back({pageScript(options), true});
    // Read before view is moved into createWindow below.
    std::string origin = bridge::windowOriginOf(view.url);
    if (options.mode == Mode::ShellOnUi) {
      // origin is captured by value because it is a local of the start callback, which has
      // returned by the time later requests come in. The answer is computed and handed to the
      // responder before this handler returns.
      view.schemes.emplace_back("kovra", [&assets, origin](shell::SchemeRequest request,
                                                           shell::SchemeResponder responder) {
        responder.respond(bridge::answerAppRequest(request.uri, origin, assets));
      });
    } else {
      view.schemes.emplace_back("kovra", bridge::makeAppContentHandler(*shell, assets, origin));
    }
    // The reference capture may only reach names of runShell's frame, as it does now (options,
    // reported, shell). A local of the start callback would be gone when the message arrives.
    view.ipcHandler = [&](std::optional<std::string> text, std::string) {
      printResult(text.value_or(""), options.mode);
      reported = true;
      if (auto* window = shell->window("main")) window->destroy();
    };
    shell::WindowSpec window;
    window.label = "main";
    window.title = "assets bench";
    // A failure ends the process from inside the callback, so the code after run is not reached.
    if (auto created = shell->createWindow(std::move(window), std::move(view)); !created) {
      std::fprintf(stderr, "cannot create the window: %s\n",
                   bridge::shellErrorText(created.error()).c_str());
      std::exit(1);
    }
  });
  if (!started) {
    std::fprintf(stderr, "%s\n", bridge::shellErrorText(started.error()).c_str());
    return 1;
  }
  return reported ? 0 : 1;
}

// The floor: everything the engine needs and nothing else.
struct Floor {
  // One reference is held for the whole run; the stream of each answer takes its own.
  GBytes* page = nullptr;
  GtkWidget* window = nullptr;
  bool reported = false;
};

// Answers every request alike, whatever its address. The stream reads straight from the shared
// bytes without copying them. The response keeps its own reference to the stream and takes over
// the headers, which is why stream is released here and headers is not.
void answerBare(WebKitURISchemeRequest* request, gpointer data) {
  auto* floor = static_cast<Floor*>(data);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(floor->page);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(floor->page)));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  webkit_uri_scheme_response_set_content_type(response, "text/html");
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", kOrigin);
  // The page reads this header and counts an answer as bad unless it is exactly "text/html".
  soup_message_headers_append(headers, "Content-Type", "text/html");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

// Destroying the window fires its "destroy" signal, which quits the main loop and lets runFloor
// continue; the flag is set before that. The text is a fresh copy that has to be freed here.
void onFloorMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* floor = static_cast<Floor*>(data);
  gchar* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  printResult(text, Mode::Floor);
  g_free(text);
  floor->reported = true;
  gtk_widget_destroy(floor->window);
}

int runFloor(const Options& options) {
  // Unlike gtk_init, this returns on failure instead of ending the program, so the message and
  // status are chosen here.
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  // The bytes the shell serves, taken once before anything is measured.
  auto page = vorn::config::buildPackagedAssets().get("/index.html");
  if (!page) return 1;
  Floor floor;
  // Copies the bytes, so the answers do not depend on page.
  floor.page = g_bytes_new(page->data(), page->size());

  // Configured like the shell's context: own data folders, sandbox on,
  // the scheme secure and CORS-enabled.
  gchar* data = g_build_filename(g_get_user_data_dir(), "app.vorn.bench-floor", nullptr);
  gchar* cache = g_build_filename(g_get_user_cache_dir(), "app.vorn.bench-floor", nullptr);
  WebKitWebsiteDataManager* manager = WEBKIT_WEBSITE_DATA_MANAGER(
      g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", data,
                   "base-cache-directory", cache, nullptr));
  g_free(data);
  g_free(cache);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  // The sandbox has to be chosen before the context starts its first web process, so this comes
  // ahead of the view.
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "kovra");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "kovra");
  // The handler gets a pointer to the local floor, which needs no destroy function and stays valid
  // because gtk_main returns before this function does.
  webkit_web_context_register_uri_scheme(context, "kovra", answerBare, &floor, nullptr);

  WebKitUserContentManager* scripts = webkit_user_content_manager_new();
  std::string source = pageScript(options);
  // Injected at document start so that the load listener is in place before the load event fires.
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(scripts, script);
  webkit_user_script_unref(script);
  // Connected before the handler is registered, so that no message can arrive without a listener.
  g_signal_connect(scripts, "script-message-received::ipc", G_CALLBACK(onFloorMessage), &floor);
  webkit_user_content_manager_register_script_message_handler(scripts, "ipc");

  // Context and content manager can only be set while the view is constructed, hence g_object_new
  // with both properties.
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", scripts, nullptr));
  floor.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(floor.window), 800, 600);
  gtk_container_add(GTK_CONTAINER(floor.window), view);
  // Quits the loop both after a result and when the user closes the window; floor.reported tells
  // the two apart.
  g_signal_connect(floor.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), kAddress);
  gtk_widget_show_all(floor.window);
  gtk_main();

  g_object_unref(scripts);
  g_object_unref(context);
  g_bytes_unref(floor.page);
  return floor.reported ? 0 : 1;
}

}  // namespace

// The last mode given wins. A --count or --parallel without a value after it falls through to the
// usage text. Bad arguments give status 2, a failed run 1.
int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--floor") {
      options.mode = Mode::Floor;
    } else if (arg == "--shell") {
      options.mode = Mode::Shell;
    } else if (arg == "--shell-on-ui") {
      options.mode = Mode::ShellOnUi;
    } else if (arg == "--count" && i + 1 < argc) {
      options.count = std::atoi(argv[++i]);
    } else if (arg == "--parallel" && i + 1 < argc) {
      options.parallel = std::atoi(argv[++i]);
    } else {
      std::fprintf(
          stderr,
          "usage: assets_fetch_bench --shell|--shell-on-ui|--floor [--count N] [--parallel P]\n");
      return 2;
    }
  }
  // atoi yields 0 for text that is not a number, so "--count abc" ends here too.
  if (options.count < 1 || options.parallel < 1) return 2;
  return options.mode == Mode::Floor ? runFloor(options) : runShell(options);
}
