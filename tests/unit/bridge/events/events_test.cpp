/*
 * Covers the parts that carry an event to page listeners: checking the name, decoding the target a
 * page sends, selecting listeners by target, storing them per web view, and writing the scripts
 * that pages run. A selector is a predicate over a listener's target; the registry applies it to
 * the listeners of one event name and hands back their identifiers, which end up in the delivery
 * script. The last registry test also uses it from two threads at once.
 */
#include <gtest/gtest.h>

#include <thread>

#include "bridge/events/event_name.h"
#include "bridge/events/event_scripts.h"
#include "bridge/events/listener_registry.h"
#include "bridge/events/page_event_target.h"

namespace vorn::bridge::events {
namespace {

TEST(EventName, LettersAndDigitsOfEveryScriptAndFourMarks) {
  // The empty name is valid. Digits of other scripts and letter-like numerals such as the Roman
  // twelve count as alphanumeric too.
  for (std::string_view good :
       {"", "kovra://resize", "a-b/c:d_e", "Größe", "事件", "٣४Ⅻ", "ÅNGSTRÖM2"}) {
    EXPECT_TRUE(isValidEventName(good)) << good;
  }
  // Besides punctuation and spaces this covers an emoji, a byte that is not valid UTF-8, and a
  // line separator. Names stand between single quotes in the delivery script, where a quote or
  // backslash would alter the literal.
  for (std::string_view bad : {"with space", "dot.ted", "quote'", "back\\slash", "tab\t", "emoji😀",
                               "plus+", "\xff", "a\u2028b"}) {
    EXPECT_FALSE(isValidEventName(bad)) << bad;
  }
  EXPECT_EQ(checkEventName("x.y").error(),
            "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
  EXPECT_EQ(checkEventName("ok").value(), "ok");
}

TEST(PageEventTarget, SixFormsRoundTrip) {
  for (const char* text :
       {R"({"kind":"Any"})", R"({"kind":"AnyLabel","label":"main"})", R"({"kind":"App"})",
        R"({"kind":"Window","label":"w"})", R"({"kind":"Webview","label":""})",
        R"({"kind":"WebviewWindow","label":"ä"})"}) {
    const auto json = Json::parse(text);
    auto decoded = decodeTarget(json);
    ASSERT_TRUE(decoded) << text << ": " << decoded.error();
    // Comparing parsed JSON and not text keeps member order out of the check. The empty Webview
    // label must survive as well.
    EXPECT_EQ(encodeTarget(*decoded), json) << text;
  }
  // Extra members are ignored; a label on a kind without one is not kept.
  EXPECT_EQ(decodeTarget(Json::parse(R"({"kind":"App","label":"x","y":1})")).value(),
            PageEventTarget::labelled(TargetKind::App, ""));
}

TEST(PageEventTarget, MalformedFormsAreRefused) {
  // A missing label and a label of the wrong type have separate errors, as do a missing and a
  // mistyped `kind`. Kinds are case-sensitive, so `window` is an unknown variant.
  const std::pair<const char*, const char*> cases[] = {
      {R"("main")", "invalid type: expected an object with a `kind`, got string"},
      {R"({})", "missing field `kind`"},
      {R"({"kind":1})", "`kind` must be a string"},
      {R"({"kind":"Window"})", "missing field `label`"},
      {R"({"kind":"Window","label":7})", "`label` must be a string"},
      {R"({"kind":"window","label":"main"})",
       "unknown variant `window`, expected one of `Any`, `AnyLabel`, `App`, `Window`, "
       "`Webview`, `WebviewWindow`"},
  };
  for (const auto& [text, error] : cases) {
    auto decoded = decodeTarget(Json::parse(text));
    ASSERT_FALSE(decoded) << text;
    EXPECT_EQ(decoded.error(), error) << text;
  }
}

// Which of these listeners an event addressed one way reaches.
std::vector<std::string> reached(const Selector& selector) {
  // The results keep this order, so the expected lists below must follow it. "Window other" is
  // there to catch a selector that compares the kind but forgets the label.
  const std::pair<const char*, PageEventTarget> listeners[] = {
      {"Any", PageEventTarget::any()},
      {"AnyLabel main", PageEventTarget::labelled(TargetKind::AnyLabel, "main")},
      {"App", PageEventTarget::labelled(TargetKind::App, "")},
      {"Window main", PageEventTarget::labelled(TargetKind::Window, "main")},
      {"Webview main", PageEventTarget::labelled(TargetKind::Webview, "main")},
      {"WebviewWindow main", PageEventTarget::labelled(TargetKind::WebviewWindow, "main")},
      {"Window other", PageEventTarget::labelled(TargetKind::Window, "other")},
  };
  std::vector<std::string> out;
  for (const auto& [name, target] : listeners) {
    if (selector(target)) out.push_back(name);
  }
  return out;
}

TEST(Selection, TheTableOfEmitToAndTheNativeRules) {
  using V = std::vector<std::string>;
  const V all{"Any",          "AnyLabel main",      "App",         "Window main",
              "Webview main", "WebviewWindow main", "Window other"};
  EXPECT_EQ(reached(toEveryone()), all);
  EXPECT_EQ(reached(toTarget(PageEventTarget::any())), all);
  // An AnyLabel target ignores the kind but needs a label, so App and "Window other" drop out.
  EXPECT_EQ(reached(toTarget(PageEventTarget::labelled(TargetKind::AnyLabel, "main"))),
            (V{"Any", "AnyLabel main", "Window main", "Webview main", "WebviewWindow main"}));
  // An emit to one kind reaches that exact kind plus the Any and AnyLabel listeners. WebviewWindow
  // is not counted as a Window here.
  EXPECT_EQ(reached(toTarget(PageEventTarget::labelled(TargetKind::Window, "main"))),
            (V{"Any", "AnyLabel main", "Window main"}));
  EXPECT_EQ(reached(toTarget(PageEventTarget::labelled(TargetKind::Webview, "main"))),
            (V{"Any", "AnyLabel main", "Webview main"}));
  EXPECT_EQ(reached(toTarget(PageEventTarget::labelled(TargetKind::WebviewWindow, "main"))),
            (V{"Any", "AnyLabel main", "WebviewWindow main"}));
  EXPECT_EQ(reached(toTarget(PageEventTarget::labelled(TargetKind::App, ""))), (V{"Any", "App"}));
  // The native rules differ from toTarget: a WebviewWindow listener with the label is reached, but
  // an AnyLabel one is not.
  EXPECT_EQ(reached(toWindow("main")), (V{"Any", "Window main", "WebviewWindow main"}));
  EXPECT_EQ(reached(toWebView("main")), (V{"Any", "Webview main", "WebviewWindow main"}));
}

TEST(ListenerRegistry, SelectionsPerWebViewRemovalAnywhereAndDrop) {
  ListenerRegistry registry;
  const auto window = PageEventTarget::labelled(TargetKind::Window, "main");
  registry.add("main", "e", {1, PageEventTarget::any()});
  registry.add("main", "e", {2, window});
  registry.add("side", "e", {3, PageEventTarget::labelled(TargetKind::Webview, "side")});
  registry.add("side", "other", {4, PageEventTarget::any()});

  std::vector<std::pair<std::string, std::vector<std::uint32_t>>> seen;
  auto collect = [&seen](const std::string& label, const std::vector<std::uint32_t>& ids) {
    seen.emplace_back(label, ids);
    return true;
  };
  registry.forEachSelection("e", toWindow("main"), collect);
  // A web view that holds the name gets its (possibly empty) selection.
  EXPECT_EQ(seen, (decltype(seen){{"main", {1, 2}}, {"side", {}}}));
  // Listener 2 satisfies this predicate; one match in any web view is enough.
  EXPECT_TRUE(registry.anySelected("e", [](const PageEventTarget& t) {
    return t.kind == TargetKind::Window && t.label == "main";
  }));

  registry.remove("e", 3);  // registered by another web view than the caller's
  registry.remove("e", 99);
  // Four were added, 3 has gone, and removing the unknown 99 changed nothing.
  EXPECT_EQ(registry.size(), 3u);
  seen.clear();
  registry.forEachSelection("e", toEveryone(), collect);
  // "side" still has listener 4, but under another name, so it is no longer visited for "e", not
  // even with an empty selection.
  EXPECT_EQ(seen, (decltype(seen){{"main", {1, 2}}}));

  registry.dropWebView("main");
  registry.dropWebView("side");
  EXPECT_EQ(registry.size(), 0u);
}

TEST(ListenerRegistry, IdentifiersAreDistinctAcrossThreadsAndTheSizeReturnsToEmpty) {
  ListenerRegistry registry;
  std::vector<std::uint32_t> ids[2];
  // Each thread writes to its own vector, so the registry is the only object they share and must
  // do its own locking.
  auto work = [&registry](std::vector<std::uint32_t>& out, std::string label) {
    for (int i = 0; i < 10000; ++i) {
      const auto id = registry.nextId();
      out.push_back(id);
      registry.add(label, "e", {id, PageEventTarget::any()});
      // Each entry is removed right after it is added, so a lost add or remove would show in the
      // final size.
      registry.remove("e", id);
    }
  };
  std::thread a(work, std::ref(ids[0]), "a");
  std::thread b(work, std::ref(ids[1]), "b");
  a.join();
  b.join();
  std::vector<std::uint32_t> all = ids[0];
  all.insert(all.end(), ids[1].begin(), ids[1].end());
  // Sorting puts equal identifiers side by side, so one adjacent_find covers all 20000 from both
  // threads.
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  EXPECT_EQ(registry.size(), 0u);
}

TEST(EventScripts, DeliveryAndRegistrationTexts) {
  // The payload is JSON text placed in the script as it stands, so the page gets an object and not
  // a string.
  EXPECT_EQ(deliveryScript("kovra://resize", R"({"width":10,"height":20})", {3, 7}),
            "(function () { const fn = window['__internal_unstable_listeners_function_id__']; "
            "fn && fn({event: 'kovra://resize', payload: {\"width\":10,\"height\":20}}, [3,7]) "
            "})()");
  // With no identifiers the call is still written, with an empty list.
  EXPECT_EQ(deliveryScript("", "null", {}),
            "(function () { const fn = window['__internal_unstable_listeners_function_id__']; "
            "fn && fn({event: '', payload: null}, []) })()");
  const auto text =
      registrationScript("a:b", PageEventTarget::labelled(TargetKind::Window, "main"), 12, 5);
  // The target goes in as JSON, next to the handler's number 12; the event's own number 5 is a
  // separate constant.
  EXPECT_NE(text.find(R"(value: { target: {"kind":"Window","label":"main"}, handlerId: 12 })"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("const eventId = 5;"), std::string::npos) << text;
  EXPECT_NE(text.find("['a:b']"), std::string::npos) << text;
}

}  // namespace
}  // namespace vorn::bridge::events
