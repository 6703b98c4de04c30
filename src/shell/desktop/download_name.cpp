#include "shell/desktop/download_name.h"

namespace vorn::shell {
namespace {

// An extension longer than this is more likely part of the name; it is not
// kept apart when the name is shortened or numbered.
constexpr std::size_t kMaxExtensionBytes = 32;
constexpr char kReplacement = '_';

bool isSeparator(char c) {
  return c == '/' || c == '\\';
}

// Length of the well-formed UTF-8 sequence at `text[at]`, or 0 when the bytes
// there are not one (stray continuation, overlong form, surrogate, past
// U+10FFFF, cut short).
std::size_t sequenceLength(std::string_view text, std::size_t at, char32_t& codePoint) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  std::size_t length = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, minimum = 0x80, codePoint = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, minimum = 0x800, codePoint = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, minimum = 0x10000, codePoint = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  if (codePoint < minimum || codePoint > 0x10FFFF || surrogate) return 0;
  return length;
}

bool isControl(char32_t codePoint) {
  return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

// Control characters and bytes that are not UTF-8 become kReplacement.
std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    char32_t codePoint = 0;
    const std::size_t length = sequenceLength(text, at, codePoint);
    if (length == 0 || isControl(codePoint)) {
      out.push_back(kReplacement);
      at += length == 0 ? 1 : length;
      continue;
    }
    out.append(text.substr(at, length));
    at += length;
  }
  return out;
}

// `text` cut to at most `bytes` bytes without splitting a character.
std::string_view cutOnCharacter(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

struct SplitName {
  std::string_view stem;
  std::string_view extension;  // with its dot, or empty
};

SplitName splitExtension(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || name.size() - dot > kMaxExtensionBytes) {
    return {name, {}};
  }
  return {name.substr(0, dot), name.substr(dot)};
}

// stem + middle + extension within kMaxFileNameBytes, shortening the stem.
std::string fitted(SplitName name, std::string_view middle) {
  const std::size_t room = kMaxFileNameBytes - middle.size() - name.extension.size();
  std::string out(cutOnCharacter(name.stem, room));
  out.append(middle);
  out.append(name.extension);
  return out;
}

}  // namespace

std::string safeDownloadName(std::string_view suggested) {
  if (suggested.empty() || isSeparator(suggested.front())) return std::string(kDefaultDownloadName);
  std::size_t start = suggested.size();
  while (start > 0 && !isSeparator(suggested[start - 1])) --start;
  std::string_view last = suggested.substr(start);
  while (!last.empty() && last.front() == '.') last.remove_prefix(1);
  if (last.empty()) return std::string(kDefaultDownloadName);
  const std::string clean = printable(last);
  return fitted(splitExtension(clean), {});
}

std::string numberedDownloadName(std::string_view name, int attempt) {
  if (attempt <= 0) return std::string(name);
  return fitted(splitExtension(name), " (" + std::to_string(attempt) + ")");
}

}  // namespace vorn::shell
