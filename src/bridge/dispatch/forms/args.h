#pragma once
// Declarative command arguments. A command names each argument once, with its
// type and whether it is required; reading the call body gives the typed
// values or the exact argument error the page sees.
//
//   auto read = args::readAll(body, "basename",
//                             args::required<std::string>("path"),
//                             args::optional<std::string>("ext"));
//
// New argument types plug in by specialising args::Decoder<T>.

#include <cstdint>
#include <expected>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "bridge/bridge_types.h"

namespace vorn::bridge::args {

// "invalid args `<name>` for command `<command>`: <detail>"
std::string argumentError(std::string_view name, std::string_view command, std::string_view detail);

enum class JsonKind { String, Boolean, Number, Array, Object };

// The JSON reader's own wording for a value of the wrong JSON type, e.g.
// "[json.exception.type_error.302] type must be string, but is number".
std::string typeMismatch(JsonKind expected, const Json& value);

// Decoder<T>::decode(const Json&) -> std::expected<T, std::string>, the error
// being the detail of the argument error.
template <typename T, typename Enable = void>
struct Decoder;

template <>
struct Decoder<std::string> {
  static std::expected<std::string, std::string> decode(const Json& value);
};

template <>
struct Decoder<bool> {
  static std::expected<bool, std::string> decode(const Json& value);
};

template <>
struct Decoder<double> {
  static std::expected<double, std::string> decode(const Json& value);
};

// Any JSON value, taken as it is.
template <>
struct Decoder<Json> {
  static std::expected<Json, std::string> decode(const Json& value) { return value; }
};

namespace detail {
// Whole numbers only, within the range of the target type.
std::expected<std::int64_t, std::string> decodeSigned(const Json& value, std::int64_t min,
                                                      std::int64_t max, int bits);
std::expected<std::uint64_t, std::string> decodeUnsigned(const Json& value, std::uint64_t max,
                                                         int bits);
}  // namespace detail

template <typename T>
struct Decoder<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static std::expected<T, std::string> decode(const Json& value) {
    constexpr int bits = std::numeric_limits<T>::digits + (std::is_signed_v<T> ? 1 : 0);
    if constexpr (std::is_signed_v<T>) {
      auto n = detail::decodeSigned(value, std::numeric_limits<T>::min(),
                                    std::numeric_limits<T>::max(), bits);
      if (!n) return std::unexpected(std::move(n.error()));
      return static_cast<T>(*n);
    } else {
      auto n = detail::decodeUnsigned(value, std::numeric_limits<T>::max(), bits);
      if (!n) return std::unexpected(std::move(n.error()));
      return static_cast<T>(*n);
    }
  }
};

// A JSON array whose every element decodes as T.
template <typename T>
struct Decoder<std::vector<T>> {
  static std::expected<std::vector<T>, std::string> decode(const Json& value) {
    if (!value.is_array()) return std::unexpected(typeMismatch(JsonKind::Array, value));
    std::vector<T> out;
    out.reserve(value.size());
    for (const Json& element : value) {
      auto item = Decoder<T>::decode(element);
      if (!item) return std::unexpected(std::move(item.error()));
      out.push_back(std::move(*item));
    }
    return out;
  }
};

// Bytes: a JSON array of numbers 0-255, or the binary value the call reader
// makes of such an array in a byte member (see transport/byte_members.h).
template <>
struct Decoder<std::vector<std::uint8_t>> {
  static std::expected<std::vector<std::uint8_t>, std::string> decode(const Json& value);
};

// Looks up a member of the body. Null when the body is raw bytes, not an
// object, or has no such member.
const Json* member(const BridgeBody& body, std::string_view name);

// An argument that must be present and of its type.
template <typename T>
struct Required {
  using Value = T;
  std::string_view name;

  std::expected<T, std::string> read(const BridgeBody& body, std::string_view command) const {
    if (name.empty()) {
      return std::unexpected(
          argumentError(name, command,
                        "command " + std::string(command) +
                            " has an argument with no name with a non-optional value"));
    }
    if (std::holds_alternative<Bytes>(body)) {
      return std::unexpected(argumentError(name, command,
                                           "command " + std::string(command) +
                                               " expected a value for key " + std::string(name) +
                                               " but the IPC call used a bytes payload"));
    }
    const Json* value = member(body, name);
    if (!value) {
      return std::unexpected(argumentError(
          name, command,
          "command " + std::string(command) + " missing required key " + std::string(name)));
    }
    auto decoded = Decoder<T>::decode(*value);
    if (!decoded) return std::unexpected(argumentError(name, command, decoded.error()));
    return std::move(*decoded);
  }
};

// An argument that may be left out: absent and null both mean not given. A
// raw-bytes body has no members, so it gives none of them.
template <typename T>
struct Optional {
  using Value = std::optional<T>;
  std::string_view name;

  std::expected<std::optional<T>, std::string> read(const BridgeBody& body,
                                                    std::string_view command) const {
    const Json* value = member(body, name);
    if (!value || value->is_null()) return std::optional<T>();
    auto decoded = Decoder<T>::decode(*value);
    if (!decoded) return std::unexpected(argumentError(name, command, decoded.error()));
    return std::optional<T>(std::move(*decoded));
  }
};

template <typename T>
constexpr Required<T> required(std::string_view name) {
  return Required<T>{name};
}

template <typename T>
constexpr Optional<T> optional(std::string_view name) {
  return Optional<T>{name};
}

// Reads every argument in declaration order; the first failure is the answer.
inline std::expected<std::tuple<>, std::string> readAll(const BridgeBody&, std::string_view) {
  return std::tuple<>{};
}

template <typename First, typename... Rest>
std::expected<std::tuple<typename First::Value, typename Rest::Value...>, std::string> readAll(
    const BridgeBody& body, std::string_view command, const First& first, const Rest&... rest) {
  auto head = first.read(body, command);
  if (!head) return std::unexpected(std::move(head.error()));
  auto tail = readAll(body, command, rest...);
  if (!tail) return std::unexpected(std::move(tail.error()));
  return std::tuple_cat(std::tuple<typename First::Value>(std::move(*head)), std::move(*tail));
}

}  // namespace vorn::bridge::args
