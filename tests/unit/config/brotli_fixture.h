/*
 * Compresses texts with Brotli and exposes them as PackagedAssets. Finish the add() calls before
 * assets(), and keep the fixture alive while the result is in use.
 */
#pragma once
// Builds asset tables from plain texts for the tests.

#include <brotli/encode.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/packaged_assets.h"

namespace vorn::testing {

inline std::vector<std::uint8_t> brotli(std::string_view text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  // In and out: the buffer's capacity before the call, the bytes written after it.
  std::size_t size = out.size();
  BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                        reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
  out.resize(size);
  return out;
}

// Owns the keys and bytes that a PackagedAssets built from it borrows.
class AssetFixture {
 public:
  AssetFixture& add(std::string key, std::string_view content) {
    return addRaw(std::move(key), brotli(content));
  }
  // Stores the bytes unchecked, so a test can supply data that is not Brotli.
  AssetFixture& addRaw(std::string key, std::vector<std::uint8_t> compressed) {
    keys_.push_back(std::move(key));
    bytes_.push_back(std::move(compressed));
    entries_.push_back({keys_.back(), bytes_.back()});
    return *this;
  }
  config::PackagedAssets assets() const { return config::PackagedAssets(entries_); }

 private:
  // Deques, because push_back leaves references to earlier elements valid; a growing vector would
  // move them.
  std::deque<std::string> keys_;
  std::deque<std::vector<std::uint8_t>> bytes_;
  std::vector<config::PackedAsset> entries_;
};

}  // namespace vorn::testing
