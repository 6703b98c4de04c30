#pragma once

// Loading of the public URL test tables kept in tests/data/url/, and the
// tally that the conformance drivers print.

#include <cstdint>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#ifndef VORN_URL_TEST_DATA_DIR
#error "VORN_URL_TEST_DATA_DIR must name the folder of the URL test tables"
#endif

namespace vorn::url::testing {

namespace detail {

inline bool isHex4(std::string_view text, std::size_t at) {
  if (at + 4 > text.size()) return false;
  for (std::size_t i = at; i < at + 4; ++i) {
    const char c = text[i];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

inline std::uint32_t hex4(std::string_view text, std::size_t at) {
  return static_cast<std::uint32_t>(std::stoul(std::string(text.substr(at, 4)), nullptr, 16));
}

}  // namespace detail

// The tables hold JavaScript strings, some with lone surrogates that a
// browser turns into U+FFFD before its URL code sees them. The JSON reader
// refuses lone surrogates, so the same replacement is made in the text.
inline std::string replaceLoneSurrogates(std::string_view json) {
  std::string out;
  out.reserve(json.size());
  for (std::size_t i = 0; i < json.size(); ++i) {
    if (json[i] != '\\') {
      out.push_back(json[i]);
      continue;
    }
    if (i + 1 < json.size() && json[i + 1] == 'u' && detail::isHex4(json, i + 2)) {
      const std::uint32_t unit = detail::hex4(json, i + 2);
      const bool high = unit >= 0xD800 && unit <= 0xDBFF;
      const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
      const bool pairedHigh = high && json.substr(i + 6, 2) == "\\u" &&
                              detail::isHex4(json, i + 8) && detail::hex4(json, i + 8) >= 0xDC00 &&
                              detail::hex4(json, i + 8) <= 0xDFFF;
      if (pairedHigh) {
        out.append(json.substr(i, 12));
        i += 11;
      } else if (high || low) {
        out.append("\\uFFFD");
        i += 5;
      } else {
        out.append(json.substr(i, 6));
        i += 5;
      }
      continue;
    }
    // Any other escape: copy it whole, so that "\\" is not read as the
    // start of the next escape.
    out.push_back(json[i]);
    if (i + 1 < json.size()) out.push_back(json[++i]);
  }
  return out;
}

inline nlohmann::json loadTestTable(std::string_view fileName) {
  const std::string path = std::string(VORN_URL_TEST_DATA_DIR) + "/" + std::string(fileName);
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << file.rdbuf();
  return nlohmann::json::parse(replaceLoneSurrogates(text.str()));
}

struct Tally {
  int passed = 0;
  int failed = 0;

  void print(std::string_view table) const {
    const int total = passed + failed;
    const double percent = total == 0 ? 0.0 : 100.0 * passed / total;
    std::cout << table << ": " << passed << " of " << total << " applicable entries pass ("
              << std::fixed << std::setprecision(1) << percent << "%)\n";
  }
};

}  // namespace vorn::url::testing
