/*
 * Keeps a key-sorted copy of the asset table and answers a lookup by binary search, then
 * decompresses the stream it found. The constructor's sort and the search in get share keyLess, so
 * both rely on the same order.
 */
#include "config/packaged_assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace vorn::config {

namespace {

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

bool keyLess(const PackedAsset& a, const PackedAsset& b) {
  return a.key < b.key;
}

}  // namespace

std::optional<std::string> decompressBrotli(std::span<const std::uint8_t> compressed) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;

  // Start at the compressed length and double whenever the decoder runs out
  // of room; the placeholder fits after one doubling.
  std::string out(compressed.size(), '\0');
  std::size_t availableIn = compressed.size();
  const std::uint8_t* nextIn = compressed.data();
  std::size_t written = 0;
  for (;;) {
    std::size_t availableOut = out.size() - written;
    // Recomputed each round because the resize below may move the buffer.
    auto* nextOut = reinterpret_cast<std::uint8_t*>(out.data()) + written;
    auto result = BrotliDecoderDecompressStream(decoder.get(), &availableIn, &nextIn, &availableOut,
                                                &nextOut, nullptr);
    // Counts from the start of out, so it is the total over all rounds.
    written = out.size() - availableOut;
    if (result == BROTLI_DECODER_RESULT_SUCCESS) {
      if (availableIn != 0) return std::nullopt;
      out.resize(written);
      return out;
    }
    // Asking for more input also ends here: the whole stream was handed over, so it must be
    // truncated.
    if (result != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) return std::nullopt;
    // Short streams jump to 64 bytes: a size of 10 grows to 64, then 128.
    out.resize(std::max<std::size_t>(out.size() * 2, 64));
  }
}

PackagedAssets::PackagedAssets(std::span<const PackedAsset> entries)
    : entries_(entries.begin(), entries.end()) {
  // Stable, so among equal keys the earlier table entry stays first and is the one get finds.
  std::stable_sort(entries_.begin(), entries_.end(), keyLess);
}

std::optional<std::string> PackagedAssets::get(std::string_view key) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), PackedAsset{key, {}}, keyLess);
  // lower_bound stops at the first key not less than the wanted one, which may be a different key.
  if (it == entries_.end() || it->key != key) return std::nullopt;
  return decompressBrotli(it->compressed);
}

PackagedAssets buildPackagedAssets() {
  return PackagedAssets(packedAssetTable());
}

}  // namespace vorn::config
