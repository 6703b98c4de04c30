/*
 * Turns JSON values into typed command arguments, or into the text that says why they do not fit.
 * Each decoder checks the JSON kind first and leaves a wrong kind to typeMismatch, so the reader's
 * loose conversions do not slip through. The integer decoders share two 64-bit routines that take
 * the limits of the target type, and the byte decoder builds on them for its elements.
 */
#include "bridge/dispatch/forms/args.h"

#include <cmath>

namespace vorn::bridge::args {

std::string argumentError(std::string_view name, std::string_view command,
                          std::string_view detail) {
  std::string text = "invalid args `";
  text += name;
  text += "` for command `";
  text += command;
  text += "`: ";
  text += detail;
  return text;
}

namespace {

// Asks the reader for the conversion and keeps its complaint. The reader
// converts booleans to numbers without complaint; those get its wording too.
template <typename T>
std::string readerComplaint(const Json& value, std::string_view kind) {
  // The conversion is run only for the exception it may throw; its result is dropped.
  try {
    (void)value.get<T>();
  } catch (const Json::exception& e) {
    return e.what();
  }
  return "[json.exception.type_error.302] type must be " + std::string(kind) + ", but is " +
         value.type_name();
}

}  // namespace

// Meant for a value whose kind the caller has already found wrong; a matching value would still
// yield a complaint.
std::string typeMismatch(JsonKind expected, const Json& value) {
  switch (expected) {
    case JsonKind::String:
      return readerComplaint<std::string>(value, "string");
    case JsonKind::Boolean:
      return readerComplaint<bool>(value, "boolean");
    case JsonKind::Number:
      return readerComplaint<double>(value, "number");
    case JsonKind::Array:
      return readerComplaint<Json::array_t>(value, "array");
    case JsonKind::Object:
      return readerComplaint<Json::object_t>(value, "object");
  }
  return {};
}

// The result points into `body`, so it holds only while the body lives unchanged.
const Json* member(const BridgeBody& body, std::string_view name) {
  const Json* json = std::get_if<Json>(&body);
  if (!json || !json->is_object()) return nullptr;
  auto it = json->find(name);
  return it == json->end() ? nullptr : &*it;
}

std::expected<std::string, std::string> Decoder<std::string>::decode(const Json& value) {
  if (!value.is_string()) return std::unexpected(typeMismatch(JsonKind::String, value));
  return value.get<std::string>();
}

// Numbers are refused, so 0 and 1 do not pass for false and true.
std::expected<bool, std::string> Decoder<bool>::decode(const Json& value) {
  if (!value.is_boolean()) return std::unexpected(typeMismatch(JsonKind::Boolean, value));
  return value.get<bool>();
}

// Integers are taken too and converted; beyond 2^53 they may lose their last digits.
std::expected<double, std::string> Decoder<double>::decode(const Json& value) {
  if (!value.is_number()) return std::unexpected(typeMismatch(JsonKind::Number, value));
  return value.get<double>();
}

namespace detail {
namespace {

std::string rangeName(bool isSigned, int bits) {
  return std::string(isSigned ? "a signed " : "an unsigned ") + std::to_string(bits) +
         "-bit integer";
}

std::string outOfRange(const Json& value, bool isSigned, int bits) {
  return "number " + value.dump() + " is out of range for " + rangeName(isSigned, bits);
}

// A float that holds a whole number (JSON writers may emit 1e3 or 2.0).
std::optional<double> wholeFloat(const Json& value) {
  // Gives 1000 for 1e3 and nothing for 2.5. The finite check is needed because trunc leaves an
  // infinity equal to itself.
  double d = value.get<double>();
  if (!std::isfinite(d) || std::trunc(d) != d) return std::nullopt;
  return d;
}

}  // namespace

// Tries the three ways the reader stores a number: unsigned, signed, then float. `bits` serves the
// float limit and the error text, while `min` and `max` bound the integers.
std::expected<std::int64_t, std::string> decodeSigned(const Json& value, std::int64_t min,
                                                      std::int64_t max, int bits) {
  if (!value.is_number()) return std::unexpected(typeMismatch(JsonKind::Number, value));
  // Must come before the signed test, which also accepts unsigned values: 2^64 - 1 read as a
  // signed number would turn into -1. Only the upper limit matters here, so for an 8-bit target
  // 200 fails against 127.
  if (value.is_number_unsigned()) {
    auto n = value.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(max)) return std::unexpected(outOfRange(value, true, bits));
    return static_cast<std::int64_t>(n);
  }
  if (value.is_number_integer()) {
    auto n = value.get<std::int64_t>();
    if (n < min || n > max) return std::unexpected(outOfRange(value, true, bits));
    return n;
  }
  // For 8 bits the float limit is 2^7 = 128, itself excluded: 127.0 passes and 128.0 fails. For 64
  // bits `max` would round up to 2^63 as a double, and a comparison with it would admit a value
  // the cast cannot hold.
  auto whole = wholeFloat(value);
  if (!whole) return std::unexpected("number " + value.dump() + " is not an integer");
  // Compare in double: the bounds of 64-bit types are exact powers of two.
  if (*whole < static_cast<double>(min) || *whole >= std::ldexp(1.0, bits - 1)) {
    return std::unexpected(outOfRange(value, true, bits));
  }
  return static_cast<std::int64_t>(*whole);
}

std::expected<std::uint64_t, std::string> decodeUnsigned(const Json& value, std::uint64_t max,
                                                         int bits) {
  if (!value.is_number()) return std::unexpected(typeMismatch(JsonKind::Number, value));
  if (value.is_number_unsigned()) {
    auto n = value.get<std::uint64_t>();
    if (n > max) return std::unexpected(outOfRange(value, false, bits));
    return n;
  }
  if (value.is_number_integer()) {
    auto n = value.get<std::int64_t>();
    // The sign is tested before the cast: -1 would become 2^64 - 1 and pass as a 64-bit value.
    if (n < 0 || static_cast<std::uint64_t>(n) > max) {
      return std::unexpected(outOfRange(value, false, bits));
    }
    return static_cast<std::uint64_t>(n);
  }
  auto whole = wholeFloat(value);
  if (!whole) return std::unexpected("number " + value.dump() + " is not an integer");
  // The limit is excluded again: for 8 bits it is 2^8 = 256, so 255.0 passes and 256.0 fails.
  if (*whole < 0 || *whole >= std::ldexp(1.0, bits)) {
    return std::unexpected(outOfRange(value, false, bits));
  }
  return static_cast<std::uint64_t>(*whole);
}

}  // namespace detail

std::expected<std::vector<std::uint8_t>, std::string> Decoder<std::vector<std::uint8_t>>::decode(
    const Json& value) {
  // A binary value already holds bytes, so it is copied without the element checks.
  if (value.is_binary()) return std::vector<std::uint8_t>(value.get_binary());
  if (!value.is_array()) return std::unexpected(typeMismatch(JsonKind::Array, value));
  std::vector<std::uint8_t> out;
  out.reserve(value.size());
  for (const Json& element : value) {
    // The first element that is not a whole number from 0 to 255 fails the whole array; [1, 256]
    // gives no bytes at all.
    auto byte = Decoder<std::uint8_t>::decode(element);
    if (!byte) return std::unexpected(std::move(byte.error()));
    out.push_back(*byte);
  }
  return out;
}

}  // namespace vorn::bridge::args
