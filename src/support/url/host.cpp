/*
 * Parses and serializes the host part of a URL. parseHost picks the route: brackets lead to
 * parseIpv6, an opaque host is only checked and percent-encoded, and other input is
 * percent-decoded, converted by domainToAscii and checked again. endsInANumber then decides
 * whether the ASCII result has to be an IPv4 address or stays a domain. Addresses are kept in
 * serialized form, so different spellings of one address give the same Host text. Failures come
 * back as one of the constants in reason.
 */
#include "support/url/host.h"

#include <unicode/uidna.h>

#include <algorithm>
#include <vector>

#include "support/url/percent_encode.h"

namespace vorn::url {
namespace {

bool isAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isAsciiHexDigit(char c) {
  return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Expects a hexadecimal digit; both callers check that first.
int hexValue(char c) {
  if (isAsciiDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}
char asciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// Parses one dot-separated IPv4 part; values beyond 32 bits saturate, which
// the caller refuses anyway.
std::optional<std::uint64_t> parseIpv4Number(std::string_view input) {
  if (input.empty()) return std::nullopt;
  int radix = 10;
  // "0x" selects hexadecimal and a plain leading zero octal, so "0x10" is 16 and "010" is 8. A
  // bare "0x" leaves no digits and counts as zero.
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  if (input.empty()) return 0;
  std::uint64_t value = 0;
  for (const char c : input) {
    int digit = -1;
    if (radix == 16 && isAsciiHexDigit(c)) digit = hexValue(c);
    if (radix == 10 && isAsciiDigit(c)) digit = c - '0';
    if (radix == 8 && c >= '0' && c <= '7') digit = c - '0';
    if (digit < 0) return std::nullopt;
    // The cap of 2^40 lies above the largest limit in parseIpv4 and leaves room for the next
    // multiplication in 64 bits.
    value = std::min<std::uint64_t>(value * radix + digit, std::uint64_t{1} << 40);
  }
  return value;
}

// The last label, skipping one empty label at the end ("1.2.3.4.").
std::string_view lastLabel(std::string_view input) {
  if (!input.empty() && input.back() == '.') input.remove_suffix(1);
  const std::size_t dot = input.rfind('.');
  return dot == std::string_view::npos ? input : input.substr(dot + 1);
}

// Also true for digits that do not parse, such as "09", which is not valid octal: parseIpv4 then
// refuses the host instead of letting it pass as a domain.
bool endsInANumber(std::string_view input) {
  if (input.empty() || input == ".") return false;
  const std::string_view last = lastLabel(input);
  if (!last.empty() && std::all_of(last.begin(), last.end(), isAsciiDigit)) return true;
  return parseIpv4Number(last).has_value();
}

// Returns at least one part, even for empty input, which lets parseIpv4 call back() without a
// check. The parts are views into the input.
std::vector<std::string_view> splitOnDot(std::string_view input) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = input.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(input.substr(start));
      return parts;
    }
    parts.push_back(input.substr(start, dot - start));
    start = dot + 1;
  }
}

// Opaque hosts are neither decoded nor lower-cased, and '%' passes because only the domain set
// forbids it.
std::expected<Host, std::string_view> parseOpaqueHost(std::string_view input) {
  for (const char c : input) {
    if (isForbiddenHostCodePoint(static_cast<unsigned char>(c))) {
      return std::unexpected(reason::kInvalidDomainCharacter);
    }
  }
  return Host{percentEncode(input, EncodeSet::C0Control), HostKind::Opaque};
}

// Opened once on first use, shared by later calls and never closed. A failed open is remembered as
// null, and domainToAscii then refuses each name that needs it.
const UIDNA* uts46() {
  static const UIDNA* const idna = [] {
    UErrorCode status = U_ZERO_ERROR;
    const UIDNA* made =
        uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII |
                            UIDNA_NONTRANSITIONAL_TO_UNICODE,
                        &status);
    return U_SUCCESS(status) ? made : nullptr;
  }();
  return idna;
}

// Errors that the standard's flags switch off: hyphen checks
// (CheckHyphens=false) and DNS lengths (VerifyDnsLength=false).
constexpr std::uint32_t kIgnoredIdnaErrors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

// A label that starts with "xn--", in either case, needs ICU even though it is ASCII, because its
// encoded content has to be validated. In the middle of a label, as in "axn--b", the same
// characters mean nothing.
bool needsUts46(std::string_view domain) {
  for (std::size_t i = 0; i < domain.size(); ++i) {
    if (static_cast<unsigned char>(domain[i]) >= 0x80) return true;
    const bool labelStart = i == 0 || domain[i - 1] == '.';
    if (labelStart && i + 3 < domain.size() && asciiLower(domain[i]) == 'x' &&
        asciiLower(domain[i + 1]) == 'n' && domain[i + 2] == '-' && domain[i + 3] == '-') {
      return true;
    }
  }
  return false;
}

}  // namespace

bool isForbiddenHostCodePoint(unsigned char c) {
  switch (c) {
    case 0x00:
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

bool isForbiddenDomainCodePoint(unsigned char c) {
  return isForbiddenHostCodePoint(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

std::expected<std::string, std::string_view> domainToAscii(std::string_view domain) {
  if (!needsUts46(domain)) {
    // Plain ASCII without "xn--" labels: UTS 46 reduces to lower-casing.
    std::string result(domain);
    std::transform(result.begin(), result.end(), result.begin(), asciiLower);
    if (result.empty()) return std::unexpected(reason::kInvalidDomain);
    return result;
  }
  const UIDNA* idna = uts46();
  if (idna == nullptr) return std::unexpected(reason::kInvalidDomain);
  // A first guess at the size; if it is too small, ICU reports the length it needs and the second
  // attempt uses that.
  std::string result(std::max<std::size_t>(domain.size() * 4 + 16, 64), '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const int32_t length =
        uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()),
                               result.data(), static_cast<int32_t>(result.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
      result.assign(static_cast<std::size_t>(length) + 1, '\0');
      continue;
    }
    // status covers failures of the call, while info.errors holds faults found in the name itself,
    // so both have to be checked.
    if (U_FAILURE(status) || (info.errors & ~kIgnoredIdnaErrors) != 0) {
      return std::unexpected(reason::kInvalidDomain);
    }
    result.resize(static_cast<std::size_t>(length));
    if (result.empty()) return std::unexpected(reason::kInvalidDomain);
    return result;
  }
  return std::unexpected(reason::kInvalidDomain);
}

// Accepts one to four parts, the last filling all bytes that remain. "1.2.3" has three parts, so
// the last must be below 2^16, and the address is 1.2.0.3. One trailing dot is ignored.
std::expected<std::uint32_t, std::string_view> parseIpv4(std::string_view input) {
  std::vector<std::string_view> parts = splitOnDot(input);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::unexpected(reason::kInvalidIpv4);
  std::vector<std::uint64_t> numbers;
  for (const std::string_view part : parts) {
    const auto number = parseIpv4Number(part);
    if (!number) return std::unexpected(reason::kInvalidIpv4);
    numbers.push_back(*number);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::unexpected(reason::kInvalidIpv4);
  }
  const std::uint64_t limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return std::unexpected(reason::kInvalidIpv4);
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    address += numbers[i] << (8 * (3 - i));
  }
  return static_cast<std::uint32_t>(address);
}

// Fills address from the left and records in compress where "::" stood; the pieces after it move
// to the right end once their number is known. The at helper gives -1 past the end, so lookahead
// needs no length checks. Without "::" exactly eight pieces are required.
std::expected<std::array<std::uint16_t, 8>, std::string_view> parseIpv6(std::string_view input) {
  const auto fail = std::unexpected(reason::kInvalidIpv6);
  std::array<std::uint16_t, 8> address{};
  std::size_t pieceIndex = 0;
  std::optional<std::size_t> compress;
  std::size_t pointer = 0;
  const auto at = [&](std::size_t i) -> int {
    return i < input.size() ? static_cast<unsigned char>(input[i]) : -1;
  };
  if (at(pointer) == ':') {
    if (at(pointer + 1) != ':') return fail;
    pointer += 2;
    // The "::" itself takes up one piece, so compress is the index after it.
    compress = ++pieceIndex;
  }
  while (at(pointer) != -1) {
    if (pieceIndex == 8) return fail;
    if (at(pointer) == ':') {
      if (compress) return fail;
      ++pointer;
      compress = ++pieceIndex;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    while (length < 4 && at(pointer) != -1 && isAsciiHexDigit(static_cast<char>(at(pointer)))) {
      value = value * 0x10 + static_cast<unsigned>(hexValue(static_cast<char>(at(pointer))));
      ++pointer;
      ++length;
    }
    if (at(pointer) == '.') {
      // An IPv4 address in the last two pieces.
      if (length == 0) return fail;
      // The digits were read as hexadecimal, so the pointer goes back to read them again as
      // decimal.
      pointer -= length;
      if (pieceIndex > 6) return fail;
      int numbersSeen = 0;
      while (at(pointer) != -1) {
        int ipv4Piece = -1;
        if (numbersSeen > 0) {
          if (at(pointer) == '.' && numbersSeen < 4) {
            ++pointer;
          } else {
            return fail;
          }
        }
        if (at(pointer) == -1 || !isAsciiDigit(static_cast<char>(at(pointer)))) return fail;
        while (at(pointer) != -1 && isAsciiDigit(static_cast<char>(at(pointer)))) {
          const int number = at(pointer) - '0';
          if (ipv4Piece == -1) {
            ipv4Piece = number;
          } else if (ipv4Piece == 0) {
            // A further digit after a zero means a leading zero, so "01" fails.
            return fail;
          } else {
            ipv4Piece = ipv4Piece * 10 + number;
          }
          if (ipv4Piece > 255) return fail;
          ++pointer;
        }
        address[pieceIndex] = static_cast<std::uint16_t>(address[pieceIndex] * 0x100 + ipv4Piece);
        ++numbersSeen;
        if (numbersSeen == 2 || numbersSeen == 4) ++pieceIndex;
      }
      if (numbersSeen != 4) return fail;
      break;
    }
    if (at(pointer) == ':') {
      ++pointer;
      // A single ':' at the end fails, as in "1:". In "1::" another ':' follows, and the next pass
      // handles it as the compression.
      if (at(pointer) == -1) return fail;
    } else if (at(pointer) != -1) {
      return fail;
    }
    address[pieceIndex] = static_cast<std::uint16_t>(value);
    ++pieceIndex;
  }
  if (compress) {
    // Moves the pieces after "::" to the end, last one first. For "::1", compress is 1 and the
    // piece sits at index 1; one swap trades it with the zero at index 7.
    std::size_t swaps = pieceIndex - *compress;
    pieceIndex = 7;
    while (pieceIndex != 0 && swaps > 0) {
      std::swap(address[pieceIndex], address[*compress + swaps - 1]);
      --pieceIndex;
      --swaps;
    }
  } else if (pieceIndex != 8) {
    return fail;
  }
  return address;
}

std::string serializeIpv4(std::uint32_t address) {
  std::string out;
  for (int i = 3; i >= 0; --i) {
    out += std::to_string((address >> (8 * i)) & 0xFF);
    if (i > 0) out.push_back('.');
  }
  return out;
}

std::string serializeIpv6(const std::array<std::uint16_t, 8>& address) {
  // Compress the first longest run of two or more zero pieces.
  std::optional<std::size_t> compress;
  // Starting at 1 means a single zero piece is written out, and the strict comparison below keeps
  // the first of equal runs.
  std::size_t bestLength = 1;
  for (std::size_t i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < 8 && address[end] == 0) ++end;
    if (end - i > bestLength) {
      bestLength = end - i;
      compress = i;
    }
    i = end;
  }
  static constexpr char kHexLower[] = "0123456789abcdef";
  std::string out = "[";
  bool ignore0 = false;
  for (std::size_t i = 0; i < 8; ++i) {
    if (ignore0 && address[i] == 0) continue;
    ignore0 = false;
    if (compress == i) {
      // Inside the address the previous piece already wrote one ':', so one more makes "::"; at
      // the start both are needed. 1:0:0:0:0:0:0:1 comes out as "[1::1]".
      out += (i == 0) ? "::" : ":";
      ignore0 = true;
      continue;
    }
    const std::uint16_t piece = address[i];
    bool leading = true;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const int digit = (piece >> shift) & 0xF;
      // Drops leading zeros but keeps the last digit, so a zero piece prints "0".
      if (leading && digit == 0 && shift > 0) continue;
      leading = false;
      out.push_back(kHexLower[digit]);
    }
    if (i != 7) out.push_back(':');
  }
  out.push_back(']');
  return out;
}

std::expected<Host, std::string_view> parseHost(std::string_view input, bool isOpaque) {
  if (!input.empty() && input.front() == '[') {
    if (input.back() != ']' || input.size() < 2) return std::unexpected(reason::kInvalidIpv6);
    const auto address = parseIpv6(input.substr(1, input.size() - 2));
    if (!address) return std::unexpected(address.error());
    return Host{serializeIpv6(*address), HostKind::IPv6};
  }
  if (isOpaque) return parseOpaqueHost(input);
  if (input.empty()) return std::unexpected(reason::kEmptyHost);
  // Decoding comes first so that an escaped character is judged as itself: "a%2Fb" becomes "a/b"
  // and is refused by the check below.
  const std::string domain = toValidUtf8(percentDecode(input));
  auto asciiDomain = domainToAscii(domain);
  if (!asciiDomain) return std::unexpected(asciiDomain.error());
  for (const char c : *asciiDomain) {
    if (isForbiddenDomainCodePoint(static_cast<unsigned char>(c))) {
      return std::unexpected(reason::kInvalidDomainCharacter);
    }
  }
  // Tested on the ASCII form, since the conversion can produce digits, for example from full-width
  // ones. A failed IPv4 parse fails the host, so "example.1" is not kept as a domain.
  if (endsInANumber(*asciiDomain)) {
    const auto address = parseIpv4(*asciiDomain);
    if (!address) return std::unexpected(address.error());
    return Host{serializeIpv4(*address), HostKind::IPv4};
  }
  return Host{std::move(*asciiDomain), HostKind::Domain};
}

}  // namespace vorn::url
