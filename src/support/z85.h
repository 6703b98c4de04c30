#pragma once
// Z85: the printable base-85 encoding (4 bytes -> 5 characters, big-endian).
// The alphabet has no quote, apostrophe, backslash or white space, so its
// output can be pasted into script and header text as it is.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::support {

inline constexpr std::string_view kZ85Alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";

// Encodes `bytes`, whose length must be a multiple of 4; otherwise nullopt.
std::optional<std::string> z85Encode(std::span<const std::uint8_t> bytes);

// Decodes `text`, whose length must be a multiple of 5, made only of Z85
// characters, with every group at most 0xFFFFFFFF; otherwise nullopt.
std::optional<std::vector<std::uint8_t>> z85Decode(std::string_view text);

}  // namespace vorn::support
