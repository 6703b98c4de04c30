/*
 * Checks how a shortcut written as text becomes an accelerator. The text is split at plus signs,
 * the leading tokens are read as modifiers, and one key must come last. The result holds the
 * modifiers and a canonical key code; text that breaks the order or names an unknown key gives an
 * error message.
 */
#include "shell/menu/accelerator.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn::shell::menu {
namespace {

using enum Modifier;

struct Parsed {
  std::string text;
  Accelerator expected;
};

TEST(AcceleratorTest, ParsesModifiersAndOneKeyOfEveryForm) {
  // Letter case and spaces around tokens do not matter, and short forms map to full codes: "1"
  // becomes Digit1, "Num0" Numpad0 and "Up" ArrowUp. Cmd alone means Super, whereas CmdOrCtrl
  // stays a modifier of its own.
  const Parsed cases[] = {
      {"CmdOrCtrl+Q", makeAccelerator({CommandOrControl}, "KeyQ")},
      {"commandorcontrol+shift+z", makeAccelerator({CommandOrControl, Shift}, "KeyZ")},
      {"CommandOrCtrl+A", makeAccelerator({CommandOrControl}, "KeyA")},
      {"CMDORCONTROL+KeyB", makeAccelerator({CommandOrControl}, "KeyB")},
      {"Ctrl+Alt+Delete", makeAccelerator({Control, Alt}, "Delete")},
      {"Control+Option+Super+F5", makeAccelerator({Control, Alt, Super}, "F5")},
      {"Command+Digit1", makeAccelerator({Super}, "Digit1")},
      {"Cmd+1", makeAccelerator({Super}, "Digit1")},
      {"F24", makeAccelerator({}, "F24")},
      {"Shift+Up", makeAccelerator({Shift}, "ArrowUp")},
      {"down", makeAccelerator({}, "ArrowDown")},
      {"Alt+ArrowLeft", makeAccelerator({Alt}, "ArrowLeft")},
      {"RIGHT", makeAccelerator({}, "ArrowRight")},
      {"Num0", makeAccelerator({}, "Numpad0")},
      {"ctrl+num9", makeAccelerator({Control}, "Numpad9")},
      {"NumpadAdd", makeAccelerator({}, "NumpadAdd")},
      {"Space", makeAccelerator({}, "Space")},
      {"Shift+Enter", makeAccelerator({Shift}, "Enter")},
      {"Ctrl+Minus", makeAccelerator({Control}, "Minus")},
      {" Ctrl + x ", makeAccelerator({Control}, "KeyX")},
  };
  for (const auto& [text, expected] : cases) {
    auto parsed = parseAccelerator(text);
    // Stops the test here, because the next line reads the parsed value, which a failure does not
    // have.
    ASSERT_TRUE(parsed) << text << ": " << parsed.error().text;
    EXPECT_EQ(*parsed, expected) << text;
    EXPECT_FALSE(parsed->code.empty()) << text;
  }
}

TEST(AcceleratorTest, ReadsTheCanonicalCodeName) {
  // The code takes the table's spelling, not the user's, so codes can be compared directly.
  EXPECT_EQ(parseAccelerator("keyq")->code, "KeyQ");
  EXPECT_EQ(parseAccelerator("ARROWUP")->code, "ArrowUp");
  EXPECT_EQ(parseAccelerator("digit7")->code, "Digit7");
}

struct Refused {
  std::string text;
  std::string error;
};

TEST(AcceleratorTest, RefusesWithTheOffendingToken) {
  // The message quotes the text as given, spaces included, and then the token at fault. A token
  // that is no modifier is taken for a key, so "Hyper" is reported as an unknown key, and "Shift"
  // after "A" as following the key. F25 and Num10 lie just past the accepted ranges.
  const Refused cases[] = {
      {"", "invalid accelerator \"\": no key"},
      {"   ", "invalid accelerator \"   \": no key"},
      {"Ctrl+Shift", "invalid accelerator \"Ctrl+Shift\": no key after \"Shift\""},
      {"Ctrl+Foo", "invalid accelerator \"Ctrl+Foo\": unknown key \"Foo\""},
      {"Hyper+A", "invalid accelerator \"Hyper+A\": unknown key \"Hyper\""},
      {"A+B", "invalid accelerator \"A+B\": \"B\" follows the key \"A\""},
      {"Ctrl+A+Shift", "invalid accelerator \"Ctrl+A+Shift\": \"Shift\" follows the key \"A\""},
      {"Ctrl++A", "invalid accelerator \"Ctrl++A\": empty token after \"Ctrl\""},
      {"+A", "invalid accelerator \"+A\": empty token at the start"},
      {"Ctrl+", "invalid accelerator \"Ctrl+\": empty token after \"Ctrl\""},
      {"F25", "invalid accelerator \"F25\": unknown key \"F25\""},
      {"Num10", "invalid accelerator \"Num10\": unknown key \"Num10\""},
      {"KeyAB", "invalid accelerator \"KeyAB\": unknown key \"KeyAB\""},
  };
  for (const auto& [text, error] : cases) {
    auto parsed = parseAccelerator(text);
    ASSERT_FALSE(parsed) << text;
    EXPECT_EQ(parsed.error().text, error);
  }
}

}  // namespace
}  // namespace vorn::shell::menu
