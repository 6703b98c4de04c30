/*
 * Sends text commands with JSON bodies to the path module through a registry and compares each
 * answer with an exact value. The fixture builds the module from an injected environment, file
 * reader, account home and current directory, so the expected paths do not depend on the machine
 * running the tests. An answer carries its result or its error text in the same value field, which
 * lets one table hold successes and failures alike. A test can call the fixture's build step again
 * to swap in another environment midway.
 */
#include <gtest/gtest.h>

#include <map>

#include "bridge/modules/path.h"
#include "fakes/fake_shell.h"
#include "unit/bridge/command_answer.h"

namespace vorn::bridge {
namespace {

using testing::invoke;

// A home with a user-dirs file naming music and downloads only.
support::BaseDirSources fakeSystem(std::map<std::string, std::string> env) {
  support::BaseDirSources sources;
  // The map is captured by copy because the lambda outlives this function's parameter. An unset
  // variable gives nullopt, which stays distinct from one set to an empty string.
  sources.env = [env](std::string_view name) -> std::optional<std::string> {
    auto it = env.find(std::string(name));
    if (it == env.end()) return std::nullopt;
    return it->second;
  };
  // Only this exact path exists, so the file is found only when the configuration directory works
  // out as /home/u/.config. One entry needs $HOME expanded and the other is an absolute path
  // outside the home, covering both forms.
  sources.readFile = [](const std::string& path) -> std::optional<std::string> {
    if (path != "/home/u/.config/user-dirs.dirs") return std::nullopt;
    return "XDG_MUSIC_DIR=\"$HOME/Music\"\nXDG_DOWNLOAD_DIR=\"/data/dl\"\n";
  };
  // Differs from the HOME value the tests set, so an answer wrongly built on the account home
  // would show up as /home/account.
  sources.accountHome = [] { return std::optional<std::string>("/home/account"); };
  return sources;
}

struct PathModuleTest : ::testing::Test {
  void SetUp() override { build({{"HOME", "/home/u"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}}); }
  void build(std::map<std::string, std::string> env) {
    // Starting from an empty registry lets a test call build twice: the module made with the
    // earlier environment is dropped instead of staying registered beside the new one.
    registry = ModuleRegistry();
    PathModuleSetup setup;
    setup.identifier = "app.vorn.desktop";
    setup.resourceDir = "/usr/share/vorn-desktop";
    // This is a factory, so it keeps its own copy of env and makes a fresh XdgBaseDirs on each
    // call.
    setup.baseDirs = [env] { return std::make_unique<support::XdgBaseDirs>(fakeSystem(env)); };
    setup.currentDir = [] { return std::optional<std::string>("/work/cwd"); };
    registry.add(makePathModule(shell, std::move(setup)));
  }
  testing::Answer call(std::string command, Json body) {
    return invoke(registry, "plugin:path|" + command, std::move(body));
  }
  // Declared before registry, so it is destroyed after the registry and the module created with
  // it.
  testing::FakeShell shell;
  ModuleRegistry registry;
};

struct TextCase {
  Json args;
  std::string expected;
};

// A trailing separator survives normalizing, so "a/../" gives "./" while "a/.." gives an empty
// string, and "/" becomes "//". A final backslash also earns a trailing slash but stays part of
// the name. Parent steps with nothing left to remove are dropped, so "../../a" gives "a", yet a
// lone ".." is kept.
TEST_F(PathModuleTest, Normalize) {
  for (const auto& [input, expected] : std::vector<std::pair<std::string, std::string>>{
           {"a/./b/../c", "a/c"},
           {"", ""},
           {".", "."},
           {"..", ".."},
           {"/", "//"},
           {"a/b/", "a/b/"},
           {"/a//b/../../..", "/"},
           {"../../a", "a"},
           {"a/..", ""},
           {"a/../", "./"},
           {"a\\", "a\\/"},
           {"./a/.", "a"},
       }) {
    auto answer = call("normalize", Json{{"path", input}});
    // Stops at the first failed command, because value would then hold error text and the
    // comparison below would mislead.
    ASSERT_TRUE(answer.ok) << input;
    EXPECT_EQ(answer.value, Json(expected)) << input;
  }
}

// join treats a part's leading slash as a mere separator, so "a" and "/b" give "a/b". resolve
// starts from the injected /work/cwd and restarts at each absolute part, so "a", "/etc", "x" gives
// "/etc/x". Climbing above the root stays there: four parent steps from /work/cwd end at "/".
TEST_F(PathModuleTest, JoinAndResolve) {
  struct Case {
    std::string command;
    std::vector<std::string> parts;
    std::string expected;
  };
  for (const auto& c : std::vector<Case>{
           {"join", {"a", "/b"}, "a/b"},
           {"join", {}, "."},
           {"join", {"", ""}, "."},
           {"join", {"/a/", "b", "../c"}, "/a/c"},
           {"join", {"a", ".."}, "."},
           {"resolve", {}, "/work/cwd"},
           {"resolve", {"a", "../b"}, "/work/cwd/b"},
           {"resolve", {"a", "/etc", "x"}, "/etc/x"},
           {"resolve", {"../../../.."}, "/"},
       }) {
    auto answer = call(c.command, Json{{"paths", c.parts}});
    ASSERT_TRUE(answer.ok) << c.command << " " << Json(c.parts).dump();
    EXPECT_EQ(answer.value, Json(c.expected)) << c.command << " " << Json(c.parts).dump();
  }
}

TEST_F(PathModuleTest, ComponentsAndTheirFailures) {
  struct Case {
    std::string command;
    Json args;
    bool ok;
    // Json rather than a string, because is_absolute answers with a boolean while the failing rows
    // hold error text.
    Json expected;
  };
  // A null ext counts as none, and an ext that does not match leaves the name whole. Trailing
  // slashes are ignored, so "a/b/" has basename "b" and parent "a", but a path ending in ".." has
  // no basename. Only the last dot of the final component starts an extension: "y.tar.gz" gives
  // "gz", while ".bashrc" and the dot in "/x.d/y" give none.
  for (const auto& c : std::vector<Case>{
           {"basename", {{"path", "/x/y.txt"}, {"ext", ".txt"}}, true, "y"},
           {"basename", {{"path", "/x/y.txt"}, {"ext", nullptr}}, true, "y.txt"},
           {"basename", {{"path", "/x/y.txt"}, {"ext", ".md"}}, true, "y.txt"},
           {"basename", {{"path", "a/b/"}}, true, "b"},
           {"basename", {{"path", "/"}}, false, "path does not have a basename"},
           {"basename", {{"path", "a/.."}}, false, "path does not have a basename"},
           {"basename", {{"path", ""}}, false, "path does not have a basename"},
           {"extname", {{"path", "/x/y.tar.gz"}}, true, "gz"},
           {"extname", {{"path", "/x/y"}}, false, "path does not have an extension"},
           {"extname", {{"path", "/x/.bashrc"}}, false, "path does not have an extension"},
           {"extname", {{"path", "/x.d/y"}}, false, "path does not have an extension"},
           {"dirname", {{"path", "/x/y.txt"}}, true, "/x"},
           {"dirname", {{"path", "/x"}}, true, "/"},
           {"dirname", {{"path", "a/b/"}}, true, "a"},
           {"dirname", {{"path", "/"}}, false, "path does not have a parent"},
           {"dirname", {{"path", ""}}, false, "path does not have a parent"},
           {"is_absolute", {{"path", "/a"}}, true, true},
           {"is_absolute", {{"path", "a/b"}}, true, false},
           {"is_absolute", {{"path", ""}}, true, false},
       }) {
    auto answer = call(c.command, c.args);
    EXPECT_EQ(answer.ok, c.ok) << c.command << " " << c.args.dump();
    EXPECT_EQ(answer.value, c.expected) << c.command << " " << c.args.dump();
  }
}

TEST_F(PathModuleTest, ResolveDirectoryByXdgConventions) {
  // Keys are the directory numbers sent in the command. 1 and 7 take their paths from the
  // user-dirs file, while 18 has no entry there and still answers with a folder under the home. 13
  // to 17 append the application identifier to a base directory.
  std::map<int, Json> expected = {
      {1, "/home/u/Music"},
      {2, "/home/u/.cache"},
      {3, "/home/u/.config"},
      {4, "/home/u/.local/share"},
      {5, "/home/u/.local/share"},
      {6, "unknown path"},
      {7, "/data/dl"},
      {8, "unknown path"},
      {9, "unknown path"},
      {10, "unknown path"},
      {11, "/usr/share/vorn-desktop"},
      {12, "/tmp"},
      {13, "/home/u/.config/app.vorn.desktop"},
      {14, "/home/u/.local/share/app.vorn.desktop"},
      {15, "/home/u/.local/share/app.vorn.desktop"},
      {16, "/home/u/.cache/app.vorn.desktop"},
      {17, "/home/u/.local/state/app.vorn.desktop/logs"},
      {18, "/home/u/Desktop"},
      {19, "unknown path"},
      {20, "/home/u/.local/share/fonts"},
      {21, "/home/u"},
      {22, "/run/user/1000"},
      {23, "unknown path"},
  };
  for (const auto& [number, path] : expected) {
    auto answer = call("resolve_directory", Json{{"directory", number}});
    // Whether the command should succeed is derived from the expected text, so failing rows must
    // use exactly "unknown path".
    EXPECT_EQ(answer.ok, path != "unknown path") << number;
    EXPECT_EQ(answer.value, path) << number;
  }

  // The relative configuration path is ignored in favour of /home/u/.config, the absolute cache
  // path is used, and the trailing slash of TMPDIR is removed. With no runtime directory set, 22
  // fails rather than falling back.
  build({{"HOME", "/home/u"},
         {"XDG_CONFIG_HOME", "relative/ignored"},
         {"XDG_CACHE_HOME", "/c"},
         {"TMPDIR", "/var/tmp/"}});
  EXPECT_EQ(call("resolve_directory", Json{{"directory", 22}}).value, "unknown path");
  EXPECT_EQ(call("resolve_directory", Json{{"directory", 16}}).value, "/c/app.vorn.desktop");
  EXPECT_EQ(call("resolve_directory", Json{{"directory", 13}}).value,
            "/home/u/.config/app.vorn.desktop");
  EXPECT_EQ(call("resolve_directory", Json{{"directory", 12}}).value, "/var/tmp");
}

// Under directory 11, a parent step becomes "_up_" and a leading slash becomes "_root_", so no
// given path can leave the base. Parent steps are not collapsed: "/etc/./x/.." loses only its "."
// and ends in "x/_up_". Directory 21 gets a plain join.
TEST_F(PathModuleTest, ResolveDirectoryJoinsAndKeepsResourcePathsInside) {
  for (const auto& c : std::vector<TextCase>{
           {{{"directory", 11}, {"path", "../a"}}, "/usr/share/vorn-desktop/_up_/a"},
           {{{"directory", 11}, {"path", "/etc/./x/.."}},
            "/usr/share/vorn-desktop/_root_/etc/x/_up_"},
           {{{"directory", 11}, {"path", nullptr}}, "/usr/share/vorn-desktop"},
           {{{"directory", 21}, {"path", "docs/a.txt"}}, "/home/u/docs/a.txt"},
       }) {
    auto answer = call("resolve_directory", c.args);
    ASSERT_TRUE(answer.ok) << c.args.dump();
    EXPECT_EQ(answer.value, c.expected) << c.args.dump();
  }
  // An unresolvable base fails the command even when a path is given; the path is not returned by
  // itself.
  EXPECT_EQ(call("resolve_directory", Json{{"directory", 19}, {"path", "x"}}).value,
            "unknown path");
}

// A directory number passes a type check, then the unsigned 16-bit range, then 1 to 23, so -1 and
// 24 fail with different texts. The bracketed parts are the JSON library's own messages, so a
// change in its wording breaks these rows.
TEST_F(PathModuleTest, MalformedArgumentsAreArgumentErrors) {
  struct Case {
    std::string command;
    Json args;
    std::string text;
  };
  for (const auto& c : std::vector<Case>{
           {"resolve_directory",
            {{"directory", 24}},
            "invalid args `directory` for command `resolve_directory`: invalid base directory "
            "24, expected a number from 1 to 23"},
           {"resolve_directory",
            {{"directory", 0}},
            "invalid args `directory` for command `resolve_directory`: invalid base directory 0, "
            "expected a number from 1 to 23"},
           {"resolve_directory",
            {{"directory", -1}},
            "invalid args `directory` for command `resolve_directory`: number -1 is out of range "
            "for an unsigned 16-bit integer"},
           {"resolve_directory",
            {{"directory", "11"}},
            "invalid args `directory` for command `resolve_directory`: "
            "[json.exception.type_error.302] type must be number, but is string"},
           {"resolve_directory",
            {{"directory", 11}, {"path", 3}},
            "invalid args `path` for command `resolve_directory`: "
            "[json.exception.type_error.302] type must be string, but is number"},
           {"join",
            {{"paths", "a"}},
            "invalid args `paths` for command `join`: [json.exception.type_error.302] type must "
            "be array, but is string"},
           {"join",
            {{"paths", {"a", nullptr}}},
            "invalid args `paths` for command `join`: [json.exception.type_error.302] type must "
            "be string, but is null"},
           {"normalize", Json::object(),
            "invalid args `path` for command `normalize`: command normalize missing required key "
            "path"},
       }) {
    auto answer = call(c.command, c.args);
    EXPECT_FALSE(answer.ok) << c.args.dump();
    EXPECT_EQ(answer.value, c.text) << c.args.dump();
  }
  // A bytes body has no keys to look up, so the error is reported against the first argument
  // needed, path.
  auto bytes = invoke(registry, "plugin:path|basename", Bytes{1, 2});
  EXPECT_EQ(bytes.value,
            "invalid args `path` for command `basename`: command basename expected a value for "
            "key path but the IPC call used a bytes payload");
}

}  // namespace
}  // namespace vorn::bridge
