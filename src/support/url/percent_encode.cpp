/*
 * Escapes bytes as "%XX" according to a chosen set, undoes such escapes, and checks or repairs
 * UTF-8. The sets live in one table built at compile time, with a byte per ASCII character and a
 * bit per set, so a membership test is a single lookup. Validation and repair both walk the text
 * through utf8Step, which alone knows the UTF-8 rules.
 */
#include "support/url/percent_encode.h"

#include <array>

namespace vorn::url {
namespace {

constexpr std::uint8_t bit(EncodeSet set) {
  return static_cast<std::uint8_t>(set);
}

// For each ASCII byte, the sets that hold it. Every set holds the C0
// controls and DEL; each set lists the printable characters it adds.
constexpr std::array<std::uint8_t, 128> makeSetTable() {
  std::array<std::uint8_t, 128> table{};
  auto add = [&table](EncodeSet set, std::string_view chars) {
    for (const char c : chars) table[static_cast<unsigned char>(c)] |= bit(set);
  };
  // 0xFF sets the bits of all eight sets at once, C0Control included; that set gets no printable
  // characters below.
  for (int c = 0; c < 0x20; ++c) table[c] = 0xFF;
  table[0x7F] = 0xFF;
  constexpr std::string_view query = " \"#<>";
  constexpr std::string_view path = "?`{}";
  constexpr std::string_view userinfo = "/:;=@[\\]^|";
  constexpr std::string_view component = "$%&+,";
  // Fragment is listed apart because it holds the backtick but not '#', so it is no superset of
  // Query.
  add(EncodeSet::Fragment, " \"<>`");
  add(EncodeSet::Query, query);
  add(EncodeSet::SpecialQuery, query);
  add(EncodeSet::SpecialQuery, "'");
  // The larger sets are built by layers: these four share query and path, the next loop adds
  // userinfo to three of them. '%' enters only with the component layer, so the other sets leave
  // existing escapes such as "%2F" alone.
  for (const EncodeSet set :
       {EncodeSet::Path, EncodeSet::Userinfo, EncodeSet::Component, EncodeSet::FormUrlencoded}) {
    add(set, query);
    add(set, path);
  }
  for (const EncodeSet set :
       {EncodeSet::Userinfo, EncodeSet::Component, EncodeSet::FormUrlencoded}) {
    add(set, userinfo);
  }
  add(EncodeSet::Component, component);
  add(EncodeSet::FormUrlencoded, component);
  add(EncodeSet::FormUrlencoded, "!'()~");
  return table;
}

constexpr auto kSetTable = makeSetTable();
constexpr char kHex[] = "0123456789ABCDEF";

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One step of the UTF-8 decoder at `i`: a whole valid sequence, or the bytes
// one error consumes (the lead byte and the continuation bytes that were
// still acceptable, the maximal subpart).
struct Utf8Step {
  std::size_t length = 1;
  bool valid = false;
};

// Needs i < text.size(). The length is at least 1 even on an error, so callers that advance by it
// always finish.
Utf8Step utf8Step(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) return {1, true};
  std::size_t expected = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    expected = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    expected = 3;
    // The second byte's range is narrowed for some leads: 0xE0 and 0xF0 would otherwise allow
    // overlong forms, and 0xF4 code points above U+10FFFF.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    expected = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {1, false};
  }
  std::size_t consumed = 1;
  while (consumed < expected && i + consumed < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i + consumed]);
    if (byte < (consumed == 1 ? low : 0x80) || byte > (consumed == 1 ? high : 0xBF)) break;
    ++consumed;
  }
  // For E2 82 followed by '(', the loop stops at '(' with 2 of 3 bytes consumed: one error of
  // length 2, and decoding resumes at '('.
  return {consumed, consumed == expected};
}

}  // namespace

bool inEncodeSet(unsigned char byte, EncodeSet set) {
  // The 0x80 test must come first, since the table has only 128 entries.
  return byte >= 0x80 || (kSetTable[byte] & bit(set)) != 0;
}

void percentEncodeByte(std::string& out, unsigned char byte, EncodeSet set) {
  if (!inEncodeSet(byte, set)) {
    out.push_back(static_cast<char>(byte));
    return;
  }
  // '/' is 0x2F, so under Userinfo it becomes '%', kHex[2], kHex[15]: "%2F".
  out.push_back('%');
  out.push_back(kHex[byte >> 4]);
  out.push_back(kHex[byte & 0xF]);
}

void percentEncode(std::string& out, std::string_view text, EncodeSet set) {
  for (const char c : text) percentEncodeByte(out, static_cast<unsigned char>(c), set);
}

std::string percentEncode(std::string_view text, EncodeSet set) {
  std::string out;
  out.reserve(text.size());
  percentEncode(out, text, set);
  return out;
}

// Decodes in one pass, so "%2541" gives "%41" and not "A". A '%' without two hex digits after it
// is copied as it stands, and the result may be invalid UTF-8.
std::string percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
        hexValue(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

bool isValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Step step = utf8Step(text, i);
    if (!step.valid) return false;
    i += step.length;
  }
  return true;
}

std::string toValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Step step = utf8Step(text, i);
    if (step.valid) {
      out.append(text.substr(i, step.length));
    } else {
      out.append("\xEF\xBF\xBD");
    }
    i += step.length;
  }
  return out;
}

std::string percentDecodeLossy(std::string_view text) {
  return toValidUtf8(percentDecode(text));
}

}  // namespace vorn::url
