#pragma once

// Percent-encode sets and percent-decoding of the URL Standard. Every byte
// at or above 0x80 belongs to every set, so encoding a UTF-8 text byte by
// byte encodes each non-ASCII code point as its UTF-8 bytes.

#include <cstdint>
#include <string>
#include <string_view>

namespace vorn::url {

enum class EncodeSet : std::uint8_t {
  C0Control = 1 << 0,
  Fragment = 1 << 1,
  Query = 1 << 2,
  SpecialQuery = 1 << 3,
  Path = 1 << 4,
  Userinfo = 1 << 5,
  Component = 1 << 6,
  FormUrlencoded = 1 << 7,
};

bool inEncodeSet(unsigned char byte, EncodeSet set);
void percentEncodeByte(std::string& out, unsigned char byte, EncodeSet set);
void percentEncode(std::string& out, std::string_view text, EncodeSet set);
std::string percentEncode(std::string_view text, EncodeSet set);
std::string percentDecode(std::string_view text);

// Replaces every byte sequence that is not valid UTF-8 by U+FFFD, as the
// UTF-8 decoder of the Encoding Standard does.
std::string toValidUtf8(std::string_view text);

// percentDecode, then toValidUtf8: decoded text that is safe to show.
std::string percentDecodeLossy(std::string_view text);
bool isValidUtf8(std::string_view text);

}  // namespace vorn::url
