/*
 * Turns JSON text into Json values and back, returning the library's exceptions as error strings.
 * The three parse functions share parseWith, which first scans the text for excessive nesting and
 * then runs the library's SAX parser with ByteArrayReader as its handler. That handler passes
 * events on to the library's DOM builder, but holds back an array at a byte member until it is
 * known whether it is bytes only. Where the payload lies comes in as an argument; its byte members
 * do too, except that a message names them through its "cmd" during the parse.
 */
#include "bridge/transport/json_text.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "bridge/transport/byte_members.h"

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
        // Skips the escaped character, so that the quote in "a\"[" does not end the string and the
        // bracket after it is not counted.
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // Bracket kinds are not matched here, and a surplus closing one leaves the depth at 0
      // instead of wrapping it; the parser rejects such text afterwards.
      --depth;
    }
  }
  return std::nullopt;
}

enum class PayloadAt { Nowhere, Root, MessageField };

// Builds the value as the library's own reader does, except that an array
// at a byte member of the payload is gathered into one binary value while it
// holds only numbers 0-255. Anything else in it turns it back into a plain
// array with the numbers gathered so far.
class ByteArrayReader {
 public:
  using Sax = nlohmann::detail::json_sax_dom_parser<Json>;

  ByteArrayReader(Json& root, PayloadAt payloadAt, std::span<const std::string_view> members)
      : dom_(root), payloadAt_(payloadAt), members_(members) {}

  // The pattern of the value events: flush a held-back array, forward the value, then let
  // valueDone advance the element index. A step that returns false ends the chain.
  bool null() { return flush() && dom_.null() && valueDone(); }
  bool boolean(bool value) { return flush() && dom_.boolean(value) && valueDone(); }
  bool number_integer(Json::number_integer_t value) {
    return flush() && dom_.number_integer(value) && valueDone();
  }
  bool number_unsigned(Json::number_unsigned_t value) {
    // While gathering, dom_ has not heard of the array. After [1,2 a 300 falls through to flush,
    // which replays 1 and 2 before 300 is added. -1 and 1.0 arrive as other events and end the
    // gathering as well.
    if (gathering_ && value <= 0xFF) {
      bytes_.push_back(static_cast<std::uint8_t>(value));
      return true;
    }
    return flush() && dom_.number_unsigned(value) && valueDone();
  }
  bool number_float(Json::number_float_t value, const Json::string_t& text) {
    return flush() && dom_.number_float(value, text) && valueDone();
  }
  bool string(Json::string_t& value) {
    if (!flush()) return false;
    // The size check takes the command from the message itself; a "cmd" nested deeper leaves the
    // members alone.
    if (payloadAt_ == PayloadAt::MessageField && frames_.size() == 1 &&
        isField(frames_[0], 0, "cmd")) {
      members_ = byteMembersOf(value);
    }
    return dom_.string(value) && valueDone();
  }
  bool binary(Json::binary_t& value) { return flush() && dom_.binary(value) && valueDone(); }
  bool start_object(std::size_t size) {
    if (!flush() || !dom_.start_object(size)) return false;
    frames_.push_back({false, {}, 0});
    return true;
  }
  bool key(Json::string_t& value) {
    // Neither this nor end_object needs a flush, because start_object has already ended any
    // gathering.
    frames_.back().key = value;
    return dom_.key(value);
  }
  bool end_object() {
    frames_.pop_back();
    return dom_.end_object() && valueDone();
  }
  bool start_array(std::size_t size) {
    if (!flush()) return false;
    // No frame is pushed yet: end_array or flush settles which form the array takes.
    if (atByteMember()) {
      gathering_ = true;
      bytes_.clear();
      return true;
    }
    if (!dom_.start_array(size)) return false;
    frames_.push_back({true, {}, 0});
    return true;
  }
  bool end_array() {
    if (gathering_) {
      gathering_ = false;
      // [0,7,255] becomes one binary value of three bytes, [] an empty one.
      Json::binary_t gathered(std::move(bytes_));
      bytes_ = {};
      return dom_.binary(gathered) && valueDone();
    }
    frames_.pop_back();
    return dom_.end_array() && valueDone();
  }
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
    return dom_.parse_error(position, token, error);  // throws, as the plain reader does
  }

 private:
  // One open container. frames_ holds the path to the value being read, outermost first.
  struct Frame {
    bool array;
    std::string key;    // objects: the member being read
    std::size_t index;  // arrays: the element being read
  };

  static bool isField(const Frame& frame, std::size_t index, std::string_view name) {
    return frame.array ? frame.index == index : frame.key == name;
  }

  // A message carries the payload as its member "payload" or element 3.
  bool atByteMember() const {
    // In {"cmd":"save","payload":{"data":[1]}} the bracket meets two frames, with the keys
    // "payload" and "data", and "data" is looked up. Arrays deeper inside the payload stay arrays.
    const std::size_t depth = payloadAt_ == PayloadAt::Root ? 1 : 2;
    if (payloadAt_ == PayloadAt::Nowhere || frames_.size() != depth || frames_.back().array) {
      return false;
    }
    if (depth == 2 && !isField(frames_[0], 3, "payload")) return false;
    return std::ranges::find(members_, frames_.back().key) != members_.end();
  }

  bool valueDone() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
    return true;
  }

  // Ends a gathered array that turned out not to be bytes only.
  bool flush() {
    if (!gathering_) return true;
    gathering_ = false;
    // Later elements count on from the replayed ones. The parent's index is left to end_array,
    // which runs when the array really closes.
    if (!dom_.start_array(bytes_.size())) return false;
    frames_.push_back({true, {}, 0});
    for (const std::uint8_t byte : bytes_) {
      if (!dom_.number_unsigned(byte)) return false;
      ++frames_.back().index;
    }
    bytes_ = {};
    return true;
  }

  Sax dom_;
  PayloadAt payloadAt_;
  std::span<const std::string_view> members_;
  std::vector<Frame> frames_;
  bool gathering_ = false;
  std::vector<std::uint8_t> bytes_;
};

std::expected<Json, std::string> parseWith(std::string_view text, PayloadAt payloadAt,
                                           std::span<const std::string_view> members) {
  if (const auto at = tooDeepAt(text)) {
    return std::unexpected("nesting deeper than " + std::to_string(kMaxJsonDepth) + " at " +
                           endPosition(text.substr(0, *at + 1)));
  }
  try {
    Json root;
    ByteArrayReader reader(root, payloadAt, members);
    // The returned bool can be ignored: dom_ throws on errors, and the catch below turns that into
    // text.
    Json::sax_parse(text, &reader);
    return root;
  } catch (const Json::exception& error) {
    return std::unexpected(readerText(error));
  }
}

}  // namespace

std::string bytesArrayText(const Bytes& bytes) {
  std::string text;
  // At most three digits and a comma per byte, plus the two brackets, so the text does not
  // reallocate.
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
  return parseWith(text, PayloadAt::Nowhere, {});
}

std::expected<Json, std::string> parsePayloadText(std::string_view text, std::string_view cmd) {
  return parseWith(text, PayloadAt::Root, byteMembersOf(cmd));
}

std::expected<Json, std::string> parseMessageText(std::string_view text) {
  return parseWith(text, PayloadAt::MessageField, {});
}

// A binary value made by ByteArrayReader is not written back as a plain array: the library dumps
// it as an object with "bytes" and "subtype".
std::expected<std::string, std::string> toJsonText(const Json& value) {
  try {
    return value.dump();
  } catch (const Json::exception& error) {
    return std::unexpected(readerText(error));
  }
}

}  // namespace vorn::bridge
