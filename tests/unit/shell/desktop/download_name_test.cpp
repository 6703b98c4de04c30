// Names that downloads are saved under: whatever the server or page suggests
// becomes one plain, visible, printable name in the download folder, and a
// taken name gets a number.
#include <gtest/gtest.h>

#include <string>

#include "shell/desktop/download_name.h"

namespace vorn::shell {
namespace {

using namespace std::string_literals;

TEST(SafeDownloadName, SuggestedNamesBecomeOnePlainName) {
  struct Case {
    std::string suggested;
    std::string expected;
  };
  const Case cases[] = {
      {"report.pdf", "report.pdf"},
      {"Grüße – 2024.txt", "Grüße – 2024.txt"},
      {"two words (final).tar.gz", "two words (final).tar.gz"},
      // directory parts
      {"../../.bashrc", "bashrc"},
      {"../../etc/cron.d/job", "job"},
      {"dir/sub/name.txt", "name.txt"},
      {"..\\..\\windows\\evil.exe", "evil.exe"},
      // absolute, "..", "." and empty
      {"/etc/passwd", "download"},
      {"\\\\server\\share\\x", "download"},
      {"..", "download"},
      {".", "download"},
      {"a/..", "download"},
      {"a/", "download"},
      {"", "download"},
      // hidden
      {".profile", "profile"},
      {"...dots.txt", "dots.txt"},
      {"....", "download"},
      // control characters and broken UTF-8
      {"a\nb\tc\x7f.txt", "a_b_c_.txt"},
      {"nul\0byte.txt"s, "nul_byte.txt"},
      {"c1\xc2\x85.txt", "c1_.txt"},
      {"bad\xff\xfe.bin", "bad__.bin"},
      {"cut\xe2\x82", "cut__"},
      {"overlong\xc0\xaf.txt", "overlong__.txt"},
      {"surrogate\xed\xa0\x80.txt", "surrogate___.txt"},
      {"\x01", "_"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(safeDownloadName(c.suggested), c.expected) << c.suggested;
  }
}

// A name cut inside a character would come back with its broken bytes replaced.
bool wholeCharacters(const std::string& text) {
  return safeDownloadName(text) == text;
}

TEST(SafeDownloadName, LongNamesAreCutOnACharacterKeepingTheExtension) {
  const std::string ascii = std::string(300, 'a') + ".pdf";
  const std::string cut = safeDownloadName(ascii);
  EXPECT_EQ(cut, std::string(251, 'a') + ".pdf");

  // "é" is two bytes: 251 bytes of them would end inside a character.
  std::string accents;
  for (int i = 0; i < 200; ++i) accents += "é";
  const std::string cutAccents = safeDownloadName(accents + ".pdf");
  EXPECT_EQ(cutAccents.size(), 254u);
  EXPECT_TRUE(cutAccents.ends_with("é.pdf"));
  EXPECT_TRUE(wholeCharacters(cutAccents));

  // An "extension" too long to be one is cut like the rest of the name.
  const std::string longTail = "x." + std::string(400, 'b');
  EXPECT_EQ(safeDownloadName(longTail), "x." + std::string(253, 'b'));

  const std::string exact(kMaxFileNameBytes, 'z');
  EXPECT_EQ(safeDownloadName(exact), exact);
}

TEST(NumberedDownloadName, NumbersGoBeforeTheExtensionAndStayWithinTheLimit) {
  struct Case {
    std::string name;
    int attempt;
    std::string expected;
  };
  const Case cases[] = {
      {"report.pdf", 0, "report.pdf"},
      {"report.pdf", 1, "report (1).pdf"},
      {"report.pdf", 12, "report (12).pdf"},
      {"README", 2, "README (2)"},
      {"archive.tar.gz", 1, "archive.tar (1).gz"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(numberedDownloadName(c.name, c.attempt), c.expected) << c.name << " " << c.attempt;
  }

  std::string full;
  for (int i = 0; i < 83; ++i) full += "€";  // 249 bytes, 3 each
  full += ".txt";                            // 253 bytes
  const std::string numbered = numberedDownloadName(full, 7);
  EXPECT_LE(numbered.size(), kMaxFileNameBytes);
  EXPECT_TRUE(numbered.ends_with("€ (7).txt"));
  EXPECT_TRUE(wholeCharacters(numbered));
}

}  // namespace
}  // namespace vorn::shell
