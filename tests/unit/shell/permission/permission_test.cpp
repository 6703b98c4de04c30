// Permission questions: the file of remembered answers and the rules that
// decide whether a page is asked, answered from memory or denied.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "shell/permission/permission_kind.h"
#include "shell/permission/permission_policy.h"
#include "shell/permission/permission_store.h"

namespace vorn::shell {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class TempFolder {
 public:
  TempFolder() {
    // mkdtemp replaces the X letters in place, so it needs a writable buffer and not a literal.
    // The path is copied from that buffer before the string goes away.
    std::string pattern = (fs::temp_directory_path() / "vorn-permissions-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  // remove_all also accepts a plain file or a path that is gone, so a test may replace the folder
  // by a file and still be cleaned up after.
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Binary mode keeps the bytes as they are, which the comparison of damaged files needs. A file
  // that does not exist reads as an empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& file, const std::string& text) {
  // The unnamed stream is closed at the end of the statement, so the text is in the file before
  // the next line runs. Earlier content is replaced, and the folder must exist already.
  std::ofstream(file, std::ios::binary) << text;
}

// Every file in the folder but `file` itself.
std::vector<fs::path> othersBeside(const fs::path& file) {
  std::vector<fs::path> others;
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    // The entries are built from the parent path given here, so they compare equal to `file` by
    // spelling. They come in no particular order, and callers that expect several must sort.
    if (entry.path() != file) others.push_back(entry.path());
  }
  return others;
}

TEST(PermissionKind, KeysNameTheirKindAndWordingReadsAsOnePhrase) {
  // Each kind goes to its key and back, which also shows that no two of them share a key. A kind
  // added to the enum is covered only once it is listed here.
  for (auto kind :
       {PermissionKind::Geolocation, PermissionKind::Notifications, PermissionKind::Camera,
        PermissionKind::Microphone, PermissionKind::ScreenCapture, PermissionKind::ClipboardRead,
        PermissionKind::PointerLock, PermissionKind::StorageAccess, PermissionKind::DeviceInfo,
        PermissionKind::ProtectedMedia, PermissionKind::MediaPlugins}) {
    EXPECT_EQ(permissionKindNamed(permissionKey(kind)), kind) << permissionKey(kind);
  }
  // Neither an unknown key nor one in the wrong case is matched.
  EXPECT_EQ(permissionKindNamed("push"), std::nullopt);
  EXPECT_EQ(permissionKindNamed("Geolocation"), std::nullopt);

  using K = PermissionKind;
  EXPECT_EQ(permissionWording(std::array{K::Geolocation}), "know your location");
  EXPECT_EQ(permissionWording(std::array{K::Camera, K::Microphone}),
            "use your camera and microphone");
  // The wording has its own order and ignores that of the request, so both orders give the same
  // phrase.
  EXPECT_EQ(permissionWording(std::array{K::Microphone, K::Camera}),
            "use your camera and microphone");
  EXPECT_EQ(permissionWording(std::array{K::Microphone}), "use your microphone");
  // Kinds with the same verb share it, as in "use your camera and microphone"; kinds with
  // different verbs become separate phrases joined by "and".
  EXPECT_EQ(permissionWording(std::array{K::ScreenCapture, K::Microphone}),
            "share your screen and use your microphone");
}

TEST(PermissionStore, RemembersAcrossLoadsInAPrivateFileWrittenWhole) {
  TempFolder folder;
  // The "app" folder does not exist yet, so the first remembered answer has to create it.
  const fs::path file = folder.path() / "app" / "permissions.json";
  PermissionStore store(file);
  EXPECT_EQ(store.load(), std::nullopt);  // no file yet: empty, and nothing to say
  EXPECT_EQ(store.remembered("https://a.example", PermissionKind::Camera), std::nullopt);

  ASSERT_TRUE(store.remember("https://a.example", PermissionKind::Camera, PermissionAnswer::Allow));
  // A second answer for the same origin and kind replaces the first: allow, then deny, leaves
  // deny.
  ASSERT_TRUE(store.remember("https://a.example", PermissionKind::Camera, PermissionAnswer::Deny));
  ASSERT_TRUE(store.remember("http://127.0.0.1:8080", PermissionKind::Notifications,
                             PermissionAnswer::Allow));
  // Both sides are parsed, so spacing and the order of keys do not matter. The origin keeps its
  // port, which makes each port a site of its own.
  EXPECT_EQ(Json::parse(readAll(file)), Json::parse(R"({"version": 1, "origins": {
                "https://a.example": {"camera": "deny"},
                "http://127.0.0.1:8080": {"notifications": "allow"}}})"));
  // The word struct is needed here, because stat is also the name of the function called next.
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  // The mask drops the bits for the file type and keeps the permission bits. 0600 lets the owner
  // read and write and gives nobody else access.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_TRUE(othersBeside(file).empty()) << "a temporary file was left behind";

  // A second store on the same path stands for a later run: what it knows can only come from the
  // file.
  PermissionStore again(file);
  EXPECT_EQ(again.load(), std::nullopt);
  EXPECT_EQ(again.remembered("https://a.example", PermissionKind::Camera), PermissionAnswer::Deny);
  EXPECT_EQ(again.remembered("https://a.example", PermissionKind::Microphone), std::nullopt);
  EXPECT_EQ(again.remembered("https://b.example", PermissionKind::Camera), std::nullopt);
  using Answers = std::vector<std::pair<std::string, PermissionAnswer>>;
  // Only origins with an answer for this very kind are listed, so the one with just a camera
  // answer is missing.
  EXPECT_EQ(again.answersFor(PermissionKind::Notifications),
            (Answers{{"http://127.0.0.1:8080", PermissionAnswer::Allow}}));
}

TEST(PermissionStore, KeepsAnswersOfPermissionsItDoesNotKnow) {
  TempFolder folder;
  const fs::path file = folder.path() / "permissions.json";
  writeAll(file, R"({"version": 1, "origins": {"https://a.example": {"midi": "allow"}}})");
  PermissionStore store(file);
  ASSERT_EQ(store.load(), std::nullopt);
  // The whole file is written anew for the new answer. The "midi" entry must be carried along, or
  // each write would lose the answers that have no kind in the program.
  ASSERT_TRUE(
      store.remember("https://a.example", PermissionKind::Geolocation, PermissionAnswer::Deny));
  EXPECT_EQ(Json::parse(readAll(file))["origins"]["https://a.example"],
            Json::parse(R"({"midi": "allow", "geolocation": "deny"})"));
}

TEST(PermissionStore, SetsADamagedFileAsideAndStartsEmpty) {
  // Each text fails in its own way: empty, not JSON, not an object, no version, another version,
  // origins as a list, an origin without an object, an unknown answer, an answer that is not text,
  // and a byte that is not valid UTF-8. An unknown answer counts as damage, while an unknown
  // permission name is kept. The last text is no raw string because \xff must become a single
  // byte.
  const std::string damagedTexts[] = {
      "",
      "{not json",
      "[]",
      R"({"origins": {}})",
      R"({"version": 2, "origins": {}})",
      R"({"version": 1, "origins": []})",
      R"({"version": 1, "origins": {"https://a.example": "allow"}})",
      R"({"version": 1, "origins": {"https://a.example": {"camera": "maybe"}}})",
      R"({"version": 1, "origins": {"https://a.example": {"camera": true}}})",
      "{\"version\": 1, \"origins\": {\"\xff\": {}}}",
  };
  for (const std::string& damaged : damagedTexts) {
    SCOPED_TRACE(damaged);
    // A new folder for each text keeps the files set aside in earlier rounds out of the count
    // below.
    TempFolder folder;
    const fs::path file = folder.path() / "permissions.json";
    writeAll(file, damaged);
    PermissionStore store(file);
    const auto problem = store.load();
    // The assertion stops the test here, because the text is dereferenced in the next lines.
    ASSERT_TRUE(problem.has_value());
    // The reason in the brackets differs from text to text, so the message is checked in two
    // pieces around it.
    EXPECT_NE(problem->find("the permissions file " + file.string() + " is damaged ("),
              std::string::npos)
        << *problem;
    const auto aside = othersBeside(file);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(aside[0].filename().string().starts_with("permissions.json.damaged-"));
    EXPECT_NE(problem->find("set aside as " + aside[0].string()), std::string::npos) << *problem;
    // The damaged bytes survive unchanged under the new name, so nothing the file held is lost.
    EXPECT_EQ(readAll(aside[0]), damaged);
    // The old path is free again, and the next load finds no file instead of the same damage.
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(store.remembered("https://a.example", PermissionKind::Camera), std::nullopt);
  }
}

TEST(PermissionStore, ADamagedFileNeverReplacesOneSetAsideBefore) {
  TempFolder folder;
  const fs::path file = folder.path() / "permissions.json";
  // Each round damages the same path again, right after the last one. The names of the files set
  // aside must differ even then, or a later file would overwrite an earlier one.
  for (const char* damaged : {"first", "second", "third"}) {
    writeAll(file, damaged);
    ASSERT_TRUE(PermissionStore(file).load().has_value());
  }
  std::vector<std::string> kept;
  for (const auto& aside : othersBeside(file)) kept.push_back(readAll(aside));
  // A folder is listed in no fixed order, so the texts are sorted before they are compared.
  std::ranges::sort(kept);
  EXPECT_EQ(kept, (std::vector<std::string>{"first", "second", "third"}));
}

TEST(PermissionStore, AFileThatCannotBeReadOrWrittenIsReportedAndTheAnswerStillHolds) {
  TempFolder folder;
  const fs::path directory = folder.path() / "permissions.json";
  // A folder in the file's place cannot be read as a file. That is a different problem from
  // damaged content, with its own message, and nothing is moved.
  fs::create_directory(directory);
  PermissionStore unreadable(directory);
  const auto problem = unreadable.load();
  ASSERT_TRUE(problem.has_value());
  EXPECT_TRUE(problem->starts_with("cannot read the permissions file " + directory.string()))
      << *problem;
  EXPECT_TRUE(fs::is_directory(directory)) << "a folder is not set aside as damaged";

  const fs::path blocker = folder.path() / "blocker";
  writeAll(blocker, "a file where the folder should be");
  // The parent of this path is a plain file, so the store can neither read its file nor create the
  // folder for it.
  PermissionStore store(blocker / "permissions.json");
  EXPECT_TRUE(store.load().has_value());  // cannot be read either
  auto kept = store.remember("https://a.example", PermissionKind::Camera, PermissionAnswer::Allow);
  // The failed write comes back as an error, yet the answer was taken into memory and holds for as
  // long as this store lives.
  ASSERT_FALSE(kept.has_value());
  // The text after the colon is left unchecked, as it gives the reason for the failure.
  EXPECT_TRUE(kept.error().starts_with("cannot write the permissions file " +
                                       (blocker / "permissions.json").string() + ": "))
      << kept.error();
  EXPECT_EQ(store.remembered("https://a.example", PermissionKind::Camera), PermissionAnswer::Allow);
}

// Pages on 127.0.0.1 and the program's own pages are admitted.
bool admitsLoopbackAndOwnPages(std::string_view page) {
  return page.starts_with("http://127.0.0.1:") || page.starts_with("kovra://localhost/");
}

class PermissionPolicyTest : public ::testing::Test {
 protected:
  PermissionPolicy policyAdmitting(PageAdmission admits) {
    // Each policy gets its own store on the same file, so two policies share answers only through
    // that file. The callback keeps a pointer to the fixture, which therefore has to outlive the
    // policy.
    return PermissionPolicy(std::move(admits), PermissionStore(file_),
                            [this](const std::string& text) { reports_.push_back(text); });
  }

  TempFolder folder_;
  // This path is computed from folder_, so folder_ has to be declared first.
  fs::path file_ = folder_.path() / "permissions.json";
  std::vector<std::string> reports_;
};

TEST_F(PermissionPolicyTest, AsksAdmittedPagesAndDeniesTheRestOutright) {
  auto policy = policyAdmitting(admitsLoopbackAndOwnPages);
  // This policy admits any page, so a denial from it must have another reason than admission, here
  // the missing origin.
  auto everything = policyAdmitting([](std::string_view) { return true; });
  using K = PermissionKind;
  const struct {
    PermissionRequest request;
    PermissionVerdict expected;
    PermissionPolicy& policy;
  } cases[] = {
      {{{K::Geolocation}, "http://127.0.0.1:8080/app?x#y", false},
       {PermissionDecision::Ask, "http://127.0.0.1:8080"},
       policy},
      {{{K::Camera, K::Microphone}, "kovra://localhost/index.html", false},
       {PermissionDecision::Ask, "kovra://localhost"},
       policy},
      {{{K::Geolocation}, "http://127.0.0.2:8080/", false}, {}, policy},
      {{{K::Geolocation}, "https://127.0.0.1:8080/", false}, {}, policy},
      // The engine named an embedded page of another site.
      {{{K::StorageAccess}, "http://127.0.0.1:8080/", true}, {}, policy},
      {{{}, "http://127.0.0.1:8080/", false}, {}, policy},
      // Pages without a host have no origin to ask for or remember.
      {{{K::Geolocation}, "data:text/html,<p>hi", false}, {}, everything},
      {{{K::Geolocation}, "about:blank", false}, {}, everything},
      {{{K::Geolocation}, "file:///home/user/page.html", false}, {}, everything},
      {{{K::Geolocation}, "", false}, {}, everything},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request.pageUrl);
    const auto verdict = c.policy.decide(c.request);
    EXPECT_EQ(verdict.decision, c.expected.decision);
    EXPECT_EQ(verdict.origin, c.expected.origin);
  }
  // Without an admission rule no page is admitted, so the request is denied.
  EXPECT_EQ(PermissionPolicy(nullptr, PermissionStore(file_), [](const std::string&) {})
                .decide({{K::Geolocation}, "http://127.0.0.1:8080/", false})
                .decision,
            PermissionDecision::Deny);
  // Denials are ordinary results and a file that does not exist is no problem, so nothing is
  // reported.
  EXPECT_TRUE(reports_.empty());
}

TEST_F(PermissionPolicyTest, RememberedAnswersDecideForTheWholeRequest) {
  using K = PermissionKind;
  const std::string origin = "http://127.0.0.1:8080";
  const std::string page = origin + "/call";
  {
    // The block ends this policy before the next one is made, so no answer can pass between them
    // in memory.
    auto policy = policyAdmitting(admitsLoopbackAndOwnPages);
    policy.answered(origin, std::array{K::Geolocation}, PermissionAnswer::Allow, true);
    policy.answered(origin, std::array{K::Camera}, PermissionAnswer::Allow, true);
    // The last argument says whether to remember. With false, the answer does not reach the file.
    policy.answered(origin, std::array{K::Notifications}, PermissionAnswer::Allow, false);
    policy.answered(origin, std::array{K::ClipboardRead}, PermissionAnswer::Deny, true);
  }
  // A new run reads them back from the file.
  auto policy = policyAdmitting(admitsLoopbackAndOwnPages);
  // One remembered denial denies the whole request, and an allowance needs each kind to be
  // allowed; anything else asks. Camera is allowed and microphone unanswered, so the pair asks.
  // Camera with the denied clipboard is denied without asking.
  const struct {
    std::vector<K> kinds;
    PermissionDecision expected;
  } cases[] = {
      {{K::Geolocation}, PermissionDecision::Allow},
      {{K::Notifications}, PermissionDecision::Ask},  // answered without Remember
      {{K::ClipboardRead}, PermissionDecision::Deny},
      {{K::Camera, K::Microphone}, PermissionDecision::Ask},
      {{K::Camera, K::ClipboardRead}, PermissionDecision::Deny},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(permissionWording(c.kinds));
    EXPECT_EQ(policy.decide({c.kinds, page, false}).decision, c.expected);
  }
  // One answer to a request for two kinds is stored for both, so the same pair no longer asks.
  policy.answered(origin, std::array{K::Camera, K::Microphone}, PermissionAnswer::Allow, true);
  EXPECT_EQ(policy.decide({{K::Camera, K::Microphone}, page, false}).decision,
            PermissionDecision::Allow);

  // The rules decide before the file: an origin no longer admitted is denied.
  auto stricter = policyAdmitting([](std::string_view) { return false; });
  // Geolocation is still allowed for this origin in the file, so the denial can only come from the
  // rule.
  EXPECT_EQ(stricter.decide({{K::Geolocation}, page, false}).decision, PermissionDecision::Deny);
  EXPECT_TRUE(reports_.empty());
}

TEST_F(PermissionPolicyTest, QueriesAnswerFromTheRulesAndTheRememberedAnswers) {
  // The second origin is allowed in the file on purpose: where it is denied below, the reason is
  // not a missing answer.
  writeAll(file_, R"({"version": 1, "origins": {
      "http://127.0.0.1:8080": {"geolocation": "allow", "camera": "deny"},
      "http://127.0.0.2:8080": {"geolocation": "allow"}}})");
  auto policy = policyAdmitting(admitsLoopbackAndOwnPages);
  const std::string page = "http://127.0.0.1:8080/app";
  const std::string own = "http://127.0.0.1:8080";
  EXPECT_EQ(policy.queryState("geolocation", own, page), PermissionState::Granted);
  EXPECT_EQ(policy.queryState("camera", own, page), PermissionState::Denied);
  // An admitted origin without a remembered answer is told that the user would be asked.
  EXPECT_EQ(policy.queryState("microphone", own, page), PermissionState::Prompt);
  // A name without a kind gets no state at all on an admitted page, which leaves the reply to the
  // caller.
  EXPECT_EQ(policy.queryState("push", own, page), std::nullopt);
  // A frame of another origin in the admitted page.
  EXPECT_EQ(policy.queryState("geolocation", "http://127.0.0.2:8080", page),
            PermissionState::Denied);
  // A page the rules do not admit, whatever the file says.
  EXPECT_EQ(policy.queryState("geolocation", "http://127.0.0.2:8080", "http://127.0.0.2:8080/"),
            PermissionState::Denied);
  // The same unknown name is denied here, so admission is checked before the name is looked up.
  EXPECT_EQ(policy.queryState("push", "http://127.0.0.2:8080", "http://127.0.0.2:8080/"),
            PermissionState::Denied);
}

TEST_F(PermissionPolicyTest, RememberedNotificationsOfAdmittedOriginsOnly) {
  writeAll(file_, R"({"version": 1, "origins": {
      "http://127.0.0.1:1": {"notifications": "allow"},
      "http://127.0.0.1:2": {"notifications": "deny"},
      "http://127.0.0.1:3": {"geolocation": "allow"},
      "http://127.0.0.2:1": {"notifications": "allow"}}})");
  auto policy = policyAdmitting(admitsLoopbackAndOwnPages);
  // Port 3 has no answer about notifications and is in neither list. The last origin is allowed in
  // the file but not admitted, so it is left out as well.
  const auto remembered = policy.rememberedNotifications();
  EXPECT_EQ(remembered.allowed, std::vector<std::string>{"http://127.0.0.1:1"});
  EXPECT_EQ(remembered.denied, std::vector<std::string>{"http://127.0.0.1:2"});
}

TEST_F(PermissionPolicyTest, ReportsADamagedFileOnceAndAFailedWriteEachTime) {
  writeAll(file_, "{damaged");
  auto policy = policyAdmitting(admitsLoopbackAndOwnPages);
  // Both calls need the remembered answers, and they run three times each. The damage is still
  // reported just once, and with no answers left the request asks.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(policy.decide({{PermissionKind::Geolocation}, "http://127.0.0.1:1/", false}).decision,
              PermissionDecision::Ask);
    policy.rememberedNotifications();
  }
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("is damaged"), std::string::npos) << reports_[0];

  // The folder of the file is replaced by a file: nothing can be written.
  fs::remove_all(folder_.path());
  // A plain file now has the folder's name, so the permissions file can be neither opened nor
  // created below it.
  writeAll(folder_.path(), "");
  policy.answered("http://127.0.0.1:1", std::array{PermissionKind::Geolocation},
                  PermissionAnswer::Allow, true);
  policy.answered("http://127.0.0.1:1", std::array{PermissionKind::Camera}, PermissionAnswer::Allow,
                  true);
  // One report of damage and two failed writes make three: unlike the damage, each failed write is
  // reported anew.
  ASSERT_EQ(reports_.size(), 3u);
  EXPECT_TRUE(reports_[1].starts_with("cannot write the permissions file")) << reports_[1];
}

}  // namespace
}  // namespace vorn::shell
