// Accelerator texts and item texts with their mnemonic marks, as pages give
// them.
#include <string>

#include "fuzz_input.h"
#include "shell/menu/accelerator.h"
#include "shell/menu/mnemonic.h"

namespace {

using namespace vorn::shell::menu;

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Reads the underline convention back: "__" is one '_', a single '_' marks
// the next character and is not shown.
std::string shownFromUnderlined(std::string_view text, int& marks) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '_') {
      out += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '_') {
      out += '_';
      ++i;
    } else {
      ++marks;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = vorn::fuzz::textOf(data, size);

  auto parsed = parseAccelerator(text);
  if (parsed) {
    constexpr unsigned kAllModifiers = 0x1f;
    if (parsed->code.empty() || (parsed->modifiers & ~kAllModifiers) != 0) __builtin_trap();
  } else if (parsed.error().text.empty()) {
    __builtin_trap();
  }
  // Case does not matter.
  auto again = parseAccelerator(lower(text));
  if (parsed.has_value() != again.has_value() || (parsed && !(*parsed == *again))) {
    __builtin_trap();
  }

  // The underlined text shows what the stored text shows, with at most one mark.
  int marks = 0;
  const std::string shown = shownText(text);
  if (shownFromUnderlined(underlinedText(text), marks) != shown || marks > 1) __builtin_trap();
  return 0;
}
