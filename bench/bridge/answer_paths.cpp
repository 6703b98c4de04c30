// Ways of handing an answer from the UI process to a page callback, side by
// side in one page and one run (rounds alternate, best round kept):
//   two-argument  evaluate "window.__probe.runCallback(<id>, <value>)": a new
//                 script text per answer, so the engine compiles each one
//   one-argument  evaluate "window.__probe.runCallbacks([<id>,<value>])": a
//                 call with one JSON argument, which the engine runs without
//                 compiling it
//   function      webkit_web_view_call_async_javascript_function with a fixed
//                 body; id and value's JSON text passed as arguments
//   reply         the script-message reply: the page's postMessage promise
//                 resolves with the value
// Each page message carries the id; the answer runs the page's callback.
// The page also checks that the one-argument form really skips compiling:
// without a compiled script no "global code" frame is on the stack.
//
//   answer_paths [--calls N] [--rounds R]     (needs a display)

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* kPage = R"(<!doctype html><script>
const callbacks = new Map();
function runCallback(id, value) { const done = callbacks.get(id); callbacks.delete(id); done(value); }
Object.defineProperty(window, '__probe', { value: Object.freeze({
  runCallback,
  runCallbacks(list) { for (let i = 0; i < list.length; i += 2) runCallback(list[i], list[i + 1]); },
}) });
const handlers = window.webkit.messageHandlers;
let nextId = 1;
function one(mode) {
  return new Promise(function (resolve) {
    const id = nextId++;
    if (mode === 'reply') {
      handlers.reply.postMessage(String(id)).then(function (value) { resolve(value); });
      return;
    }
    callbacks.set(id, resolve);
    handlers.probe.postMessage(mode + ':' + id);
  });
}
async function sequential(n, mode) { for (let i = 0; i < n; i++) await one(mode); }
function concurrent(n, mode) { const all = []; for (let i = 0; i < n; i++) all.push(one(mode)); return Promise.all(all); }
async function rate(n, run) { const t = performance.now(); await run(); return n / ((performance.now() - t) / 1000); }
function stackOf(mode) {
  return new Promise(function (resolve) {
    const id = nextId++;
    callbacks.set(id, function () { resolve(/global code/.test(new Error().stack)); });
    handlers.probe.postMessage(mode + ':' + id);
  });
}
(async function () {
  const modes = ['two-argument', 'one-argument', 'function', 'reply'];
  const best = {};
  for (const mode of modes) await sequential(200, mode);
  for (let round = 0; round < ROUNDS; round++) {
    for (const mode of modes) {
      const s = await rate(CALLS, () => sequential(CALLS, mode));
      const c = await rate(CALLS, () => concurrent(CALLS, mode));
      best[mode] = best[mode] || [0, 0];
      best[mode] = [Math.max(best[mode][0], s), Math.max(best[mode][1], c)];
    }
  }
  const compiled = {two: await stackOf('two-argument'), one: await stackOf('one-argument')};
  handlers.probe.postMessage('done:' + JSON.stringify({best, compiled}));
})();
</script>)";

WebKitWebView* gView = nullptr;

void answer(const std::string& mode, const std::string& id) {
  if (mode == "two-argument") {
    const std::string script = "window.__probe.runCallback(" + id + ", null)";
    webkit_web_view_evaluate_javascript(gView, script.c_str(), -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
  } else if (mode == "one-argument") {
    const std::string script = "window.__probe.runCallbacks([" + id + ",null])";
    webkit_web_view_evaluate_javascript(gView, script.c_str(), -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
  } else if (mode == "function") {
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "id", "u", static_cast<guint32>(std::stoul(id)));
    g_variant_dict_insert(&arguments, "value", "s", "null");
    webkit_web_view_call_async_javascript_function(
        gView, "window.__probe.runCallback(id, JSON.parse(value))", -1,
        g_variant_dict_end(&arguments), nullptr, nullptr, nullptr, nullptr, nullptr);
  }
}

void onMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  const std::string message(text);
  g_free(text);
  const auto colon = message.find(':');
  const std::string mode = message.substr(0, colon);
  if (mode == "done") {
    std::printf("%s\n", message.c_str() + colon + 1);
    std::fflush(stdout);
    gtk_main_quit();
    return;
  }
  answer(mode, message.substr(colon + 1));
}

gboolean onReply(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                 gpointer) {
  JSCValue* answerValue = jsc_value_new_from_json(jsc_value_get_context(value), "null");
  webkit_script_message_reply_return_value(reply, answerValue);
  g_object_unref(answerValue);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  int calls = 5000;
  int rounds = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--calls") == 0) calls = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::atoi(argv[i + 1]);
  }
  gtk_init(nullptr, nullptr);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-received::probe", G_CALLBACK(onMessage), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "probe");
  g_signal_connect(content, "script-message-with-reply-received::reply", G_CALLBACK(onReply),
                   nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "reply", nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gView =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content, nullptr));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(gView));
  std::string page(kPage);
  for (auto [name, value] : {std::pair{"CALLS", calls}, std::pair{"ROUNDS", rounds}}) {
    for (auto at = page.find(name); at != std::string::npos; at = page.find(name)) {
      page.replace(at, std::strlen(name), std::to_string(value));
    }
  }
  webkit_web_view_load_html(gView, page.c_str(), "http://127.0.0.1/");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
