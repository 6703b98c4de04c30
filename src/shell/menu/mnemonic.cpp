#include "shell/menu/mnemonic.h"

namespace vorn::shell::menu {
namespace {

// Walks the stored text, calling `literal` for each shown character and
// `mark` where a single '&' stands, with whether a character follows it.
template <typename Literal, typename Mark>
void walk(std::string_view stored, Literal literal, Mark mark) {
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (stored[i] != '&') {
      literal(stored[i]);
    } else if (i + 1 < stored.size() && stored[i + 1] == '&') {
      literal('&');
      ++i;
    } else {
      mark(i + 1 < stored.size());
    }
  }
}

}  // namespace

std::string shownText(std::string_view stored) {
  std::string out;
  walk(
      stored, [&](char c) { out += c; }, [](bool) {});
  return out;
}

std::string underlinedText(std::string_view stored) {
  std::string out;
  bool marked = false;
  walk(
      stored,
      [&](char c) {
        out += c;
        if (c == '_') out += '_';
      },
      [&](bool beforeCharacter) {
        if (!marked && beforeCharacter) out += '_';
        marked = true;
      });
  return out;
}

}  // namespace vorn::shell::menu
