/*
 * Decodes calls posted as JSON text and renders their answers as callback runs. The handler
 * decodes the text into a request, passes it to the call processor, and gives it a responder that
 * renders the response for the callback or error id the page sent. A message that cannot be
 * decoded yields no ids to answer to, so its failure goes to the page's console instead. Parsed
 * values are moved into the request, not copied, because a payload can be very large.
 */
#include "bridge/transport/fallback_transport.h"

#include <array>
#include <cctype>

#include "bridge/transport/call_processing.h"
#include "bridge/transport/json_text.h"
#include "bridge/transport/wire_text.h"

namespace vorn::bridge {
namespace {

// The order is a contract: `readFields` uses these positions as fixed indexes, and a message sent
// as an array lists its elements in this order.
constexpr std::array<std::string_view, 6> kFields{"cmd",     "callback", "error",
                                                  "payload", "options",  "__KOVRA_INVOKE_KEY__"};

std::string typeName(const Json& value) {
  // Must come before the integer test, which also holds for unsigned numbers.
  if (value.is_number_unsigned()) return "an unsigned integer";
  if (value.is_number_integer()) return "a negative integer";
  if (value.is_number_float()) return "a floating-point number";
  if (value.is_array()) return "an array";
  if (value.is_object()) return "an object";
  if (value.is_null()) return "null";
  // Covers the remaining kinds, such as "a string" or "a boolean".
  return std::string("a ") + value.type_name();
}

// Reader failures name the field and the place, like
// "missing field `cmd` at line 1, column 40".
class MessageReader {
 public:
  // The position is worked out only for a failure: a valid message, however
  // long, is not scanned again.
  explicit MessageReader(std::string_view text) : text_(text) {}

  std::string missing(std::string_view field) const {
    return "missing field `" + std::string(field) + "` at " + endPosition(text_);
  }
  std::string invalid(std::string_view field, const Json& value, std::string_view expected) const {
    return "invalid type for field `" + std::string(field) + "`: " + typeName(value) +
           ", expected " + std::string(expected) + " at " + endPosition(text_);
  }
  std::string invalidShape(const Json& value) const {
    return "invalid type: " + typeName(value) + ", expected a message object or an array of " +
           "six elements at " + endPosition(text_);
  }

 private:
  // Only a view: the message text must outlive the reader.
  std::string_view text_;
};

// A header value may not carry line breaks or NUL: they would split headers.
bool isHeaderValue(std::string_view value) {
  // The explicit length 3 keeps the NUL in the set; without it the literal would end there.
  return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// Null counts as absent for the options, the flag and the headers. The flag is only checked for
// its type, while the headers are copied into the call. One bad header refuses the whole message.
std::expected<void, std::string> readOptions(const Json& options, const MessageReader& reader,
                                             BridgeRequest& call) {
  if (options.is_null()) return {};
  if (!options.is_object()) return std::unexpected(reader.invalid("options", options, "an object"));
  if (const auto flag = options.find("customProtocolIpcBlocked");
      flag != options.end() && !flag->is_null() && !flag->is_boolean()) {
    return std::unexpected(reader.invalid("customProtocolIpcBlocked", *flag, "a boolean"));
  }
  const auto headers = options.find("headers");
  if (headers == options.end() || headers->is_null()) return {};
  if (!headers->is_object()) return std::unexpected(reader.invalid("headers", *headers, "a map"));
  for (const auto& [name, value] : headers->items()) {
    if (!value.is_string()) return std::unexpected(reader.invalid(name, value, "a string"));
    const auto& text = value.get_ref<const std::string&>();
    if (!isToken(name) || !isHeaderValue(text)) {
      return std::unexpected("invalid header `" + name + "` `" + text + "`");
    }
    call.headers.push_back({name, text});
  }
  return {};
}

// Takes the values out of the parsed message rather than copying them.
std::expected<BridgeRequest, std::string> readFields(const std::array<Json*, 6>& fields,
                                                     const MessageReader& reader) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Only the options may be left out. A payload of null passes, since its pointer is set; a
    // message without a payload member does not.
    if (!fields[i] && kFields[i] != "options") return std::unexpected(reader.missing(kFields[i]));
  }
  const Json& cmd = *fields[0];
  if (!cmd.is_string()) return std::unexpected(reader.invalid("cmd", cmd, "a string"));
  BridgeRequest call;
  call.cmd = std::move(fields[0]->get_ref<std::string&>());
  for (std::size_t i : {1u, 2u}) {
    const Json& id = *fields[i];
    // 4294967295 is accepted and 4294967296 refused; negative and floating-point numbers fail the
    // first test.
    if (!id.is_number_unsigned() || id.get<std::uint64_t>() > 0xFFFFFFFFull) {
      return std::unexpected(reader.invalid(kFields[i], id, "an unsigned 32-bit number"));
    }
    (i == 1 ? call.callback : call.error) = id.get<std::uint32_t>();
  }
  // Any JSON value is taken as the payload, with no check on its type.
  call.body = std::move(*fields[3]);
  if (fields[4]) {
    if (auto read = readOptions(*fields[4], reader, call); !read) {
      return std::unexpected(std::move(read.error()));
    }
  }
  const Json& key = *fields[5];
  if (!key.is_string()) return std::unexpected(reader.invalid(kFields[5], key, "a string"));
  call.bridgeKey = std::move(fields[5]->get_ref<std::string&>());
  return call;
}

}  // namespace

std::expected<BridgeRequest, std::string> decodeFallbackMessage(std::string_view text,
                                                                std::string pageUrl,
                                                                std::string webviewLabel) {
  auto parsed = parseMessageText(text);
  if (!parsed) return std::unexpected(std::move(parsed.error()));
  const MessageReader reader(text);
  // A pointer left null marks a field the message did not have. The pointers lead into `parsed`,
  // which must stay alive until `readFields` has moved the values out.
  std::array<Json*, 6> fields{};
  if (parsed->is_object()) {
    for (std::size_t i = 0; i < kFields.size(); ++i) {
      const auto found = parsed->find(kFields[i]);
      if (found != parsed->end()) fields[i] = &*found;
    }
  } else if (parsed->is_array() && parsed->size() == kFields.size()) {
    // The array form has no names, so all six elements must be present; options that are not
    // needed are sent as null.
    for (std::size_t i = 0; i < kFields.size(); ++i) fields[i] = &(*parsed)[i];
  } else {
    return std::unexpected(reader.invalidShape(*parsed));
  }
  auto call = readFields(fields, reader);
  if (!call) return call;
  // The address and label come from the caller, so nothing in the message text can set them.
  call->url = std::move(pageUrl);
  call->webviewLabel = std::move(webviewLabel);
  return call;
}

std::string decodeFailureScript(std::string_view text) {
  // Dumping the text as a JSON string quotes and escapes it, so it cannot break out of the console
  // call.
  const Json message("JSON error: " + std::string(text));
  return "console.error(" + message.dump(-1, ' ', false, Json::error_handler_t::replace) + ")";
}

std::string answerRun(std::uint32_t id, const std::string& jsonText) {
  // A text of 10240 bytes goes out as a literal; from 10241 on, an object or array goes out as a
  // string. Long strings and numbers stay literals whatever their size.
  if (jsonText.size() > kParsedLiteralThreshold &&
      (jsonText.starts_with('{') || jsonText.starts_with('['))) {
    std::string quoted = Json(jsonText).dump(-1, ' ', false, Json::error_handler_t::replace);
    // Measured after quoting, because each quote and backslash in the text gains an escape. If the
    // string is too long, the literal below is used instead.
    if (quoted.size() <= kMaxScriptStringLength) {
      return callbackRun(CallbackValue::kParsed, id, 0, quoted);
    }
  }
  return callbackRun(CallbackValue::kLiteral, id, 0, jsonText);
}

std::string renderFallbackAnswer(std::uint32_t callback, std::uint32_t error,
                                 const BridgeResponse& response) {
  std::expected<std::string, std::string> text;
  // Starts as the error id and changes to the callback only for a successful response.
  std::uint32_t id = error;
  if (const auto* err = std::get_if<BridgeErr>(&response)) {
    text = toJsonText(err->value);
  } else {
    id = callback;
    const auto& body = std::get<BridgeOk>(response).body;
    if (const auto* bytes = std::get_if<Bytes>(&body)) {
      text = bytesArrayText(*bytes);
    } else {
      text = toJsonText(std::get<Json>(body));
    }
  }
  // A value that cannot be written as JSON goes to the error callback with the reason as a string,
  // even when the command succeeded, so the page's call does not stay open.
  if (!text) {
    return callbackRun(CallbackValue::kLiteral, error, 0,
                       Json(text.error()).dump(-1, ' ', false, Json::error_handler_t::replace));
  }
  return answerRun(id, *text);
}

shell::ScriptMessageHandler makeFallbackHandler(shell::Shell& shell, PageScriptQueue scripts,
                                                std::string webviewLabel,
                                                std::shared_ptr<const CallProcessor> processor) {
  // The shell is captured by reference and must outlive the handler; the processor is shared and
  // kept alive by it.
  return [&shell, scripts, label = std::move(webviewLabel), processor](
             std::optional<std::string> text, std::string pageUrl) {
    // A page address that is not valid UTF-8 ends the call without an answer or a console line.
    if (!isValidUtf8(pageUrl)) return;
    // Looked up by label for each message rather than held, because the web view may have gone
    // since the handler was made.
    const shell::WebView* webview = shell.webview(label);
    if (!webview) return;
    // No text means the message was over the size limit and was not read.
    if (!text) return scripts.evaluate(label, decodeFailureScript(kMessageTooLargeText));
    auto call = decodeFallbackMessage(*text, std::move(pageUrl), label);
    text.reset();  // the call holds what it needs of the text
    if (!call) return scripts.evaluate(label, decodeFailureScript(call.error()));
    // The ids are copied out before the call is moved into the processor, since the responder
    // needs them later.
    const auto callback = call->callback;
    const auto error = call->error;
    processor->process(std::move(*call), *webview,
                       Responder([scripts, label, callback, error](BridgeResponse response) {
                         scripts.runCallbackNow(label,
                                                renderFallbackAnswer(callback, error, response));
                       }));
  };
}

}  // namespace vorn::bridge
