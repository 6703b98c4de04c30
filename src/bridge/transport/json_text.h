#pragma once
// JSON text in and out of the bridge, safe for page-controlled input.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "bridge/bridge_types.h"

namespace vorn::bridge {

// Deeper nesting than this is refused: writing such a value out again would
// recurse past any thread's stack.
inline constexpr std::size_t kMaxJsonDepth = 512;

// Parses one JSON text. The error is the reader's text with its line and
// column, e.g. "parse error at line 1, column 2: syntax error ...".
std::expected<Json, std::string> parseJsonText(std::string_view text);

// The same for the JSON body of the call `cmd`: its byte members (see
// byte_members.h) arrive as binary values when they hold only numbers 0-255.
std::expected<Json, std::string> parsePayloadText(std::string_view text, std::string_view cmd);

// The same for a posted message: the byte members of the payload of the
// command it names (its "cmd" must come before its "payload").
std::expected<Json, std::string> parseMessageText(std::string_view text);

// Serialises compactly. Fails (instead of throwing) when a string holds
// invalid UTF-8.
std::expected<std::string, std::string> toJsonText(const Json& value);

// Bytes as the JSON text of an array of their values, e.g. "[0,7,255]",
// written directly rather than through one JSON value per byte.
std::string bytesArrayText(const Bytes& bytes);

// Line and column (both from 1) just past the last byte of `text`.
std::string endPosition(std::string_view text);

}  // namespace vorn::bridge
