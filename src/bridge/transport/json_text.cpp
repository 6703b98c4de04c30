#include "bridge/transport/json_text.h"

#include <optional>

namespace vorn::bridge {
namespace {

// The reader's messages start with "[json.exception.<kind>.<id>] ": the page
// gets the readable part only.
std::string readerText(const std::exception& error) {
  std::string_view text = error.what();
  if (text.starts_with('[')) {
    if (const auto close = text.find("] "); close != std::string_view::npos) {
      text.remove_prefix(close + 2);
    }
  }
  return std::string(text);
}

// Finds the first place where nesting exceeds the limit, outside strings.
std::optional<std::size_t> tooDeepAt(std::string_view text) {
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return std::nullopt;
}

}  // namespace

std::string bytesArrayText(const Bytes& bytes) {
  std::string text;
  text.reserve(bytes.size() * 4 + 2);
  text += '[';
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) text += ',';
    text += std::to_string(bytes[i]);
  }
  text += ']';
  return text;
}

std::string endPosition(std::string_view text) {
  std::size_t line = 1;
  std::size_t column = 1;
  for (char c : text) {
    if (c == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::expected<Json, std::string> parseJsonText(std::string_view text) {
  if (const auto at = tooDeepAt(text)) {
    return std::unexpected("nesting deeper than " + std::to_string(kMaxJsonDepth) + " at " +
                           endPosition(text.substr(0, *at + 1)));
  }
  try {
    return Json::parse(text);
  } catch (const Json::exception& error) {
    return std::unexpected(readerText(error));
  }
}

std::expected<std::string, std::string> toJsonText(const Json& value) {
  try {
    return value.dump();
  } catch (const Json::exception& error) {
    return std::unexpected(readerText(error));
  }
}

}  // namespace vorn::bridge
