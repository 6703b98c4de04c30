/*
 * Turns an app content address into a response from the packaged assets. The address is reduced to
 * a relative path, the path is tried under several asset keys, and the first hit becomes a 200
 * response with its content type and the window's origin. A missing asset or an unusable origin
 * gives a 500 response with a plain text reason instead.
 */
#include "bridge/content/app_scheme.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "shell/app_content.h"
#include "support/content_type.h"
#include "support/url/percent_encode.h"

namespace vorn::bridge {

namespace {

constexpr std::string_view kAllowOrigin = "Access-Control-Allow-Origin";
constexpr std::string_view kContentType = "Content-Type";

// A header value the engine would reject: a control character other than tab.
bool validHeaderValue(std::string_view value) {
  // The cast matters where char is signed: byte 0xC3 would read as -61, fall below 0x20 and be
  // refused.
  return std::ranges::none_of(value, [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t') || byte == 0x7F;
  });
}

std::string keyFor(std::string_view path) {
  return path.starts_with('/') ? std::string(path) : "/" + std::string(path);
}

struct Served {
  std::string key;
  std::string content;
};

std::optional<Served> lookUp(const config::PackagedAssets& assets, const std::string& path) {
  // Order sets the priority. "docs" tries "/docs", "/docs.html", "/docs/index.html", then
  // "/index.html", so an unknown path gets the start page, and the lookup fails only when that is
  // not packaged either.
  const std::string candidates[] = {keyFor(path), keyFor(path + ".html"),
                                    keyFor(path + "/index.html"), "/index.html"};
  for (const auto& key : candidates) {
    if (auto content = assets.get(key)) return Served{key, std::move(*content)};
  }
  return std::nullopt;
}

}  // namespace

std::string requestPathOf(std::string_view uri) {
  uri = uri.substr(0, uri.find_first_of("?#"));
  std::string_view rest =
      uri.starts_with(shell::kAppContentOrigin) ? uri.substr(shell::kAppContentOrigin.size()) : "";
  if (rest.ends_with('/')) rest.remove_suffix(1);
  std::string path = url::percentDecodeLossy(rest);
  // Reached for the bare origin, with or without its slash, and for an address outside the app
  // content origin.
  if (path.empty()) return "index.html";
  if (path.starts_with('/')) path.erase(0, 1);
  return path;
}

shell::SchemeResponse appSchemeFailure(std::string_view windowOrigin, std::string text) {
  shell::SchemeResponse response;
  response.status = 500;
  response.headers.push_back({std::string(kContentType), "text/plain"});
  // An origin the engine would refuse cannot be sent even with the failure.
  if (validHeaderValue(windowOrigin)) {
    response.headers.push_back({std::string(kAllowOrigin), std::string(windowOrigin)});
  }
  response.body = std::move(text);
  return response;
}

shell::SchemeResponse answerAppRequest(std::string_view uri, std::string_view windowOrigin,
                                       const config::PackagedAssets& assets) {
  std::string path = requestPathOf(uri);
  auto served = lookUp(assets, path);
  if (!served) return appSchemeFailure(windowOrigin, "asset not found: " + path);

  // Only HTML is repaired to valid UTF-8; other assets may be binary and keep their exact bytes.
  std::string body = served->key.ends_with(".html") ? url::toValidUtf8(served->content)
                                                    : std::move(served->content);
  // The type is looked up by the requested path, not the key that matched, together with the final
  // body.
  std::string_view type = support::contentTypeFor(path, body);
  if (!validHeaderValue(windowOrigin)) {
    return appSchemeFailure(windowOrigin, "invalid header value: " + std::string(kAllowOrigin));
  }

  shell::SchemeResponse response;
  response.status = 200;
  response.headers.push_back({std::string(kAllowOrigin), std::string(windowOrigin)});
  response.headers.push_back({std::string(kContentType), std::string(type)});
  response.body = std::move(body);
  return response;
}

}  // namespace vorn::bridge
