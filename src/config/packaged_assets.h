#pragma once
// The files of the placeholder folder, compiled into the program as brotli
// streams and looked up by key ("/" + path relative to the folder).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::config {

struct PackedAsset {
  std::string_view key;
  std::span<const std::uint8_t> compressed;
};

// The table the build generated from the placeholder folder.
std::span<const PackedAsset> packedAssetTable();

class PackagedAssets {
 public:
  // The entries' bytes are borrowed and must outlive the table.
  explicit PackagedAssets(std::span<const PackedAsset> entries);

  // The decompressed content of `key` (compared byte for byte), or nothing
  // when the key is absent or its content is not a valid brotli stream.
  // Decompresses on every call; nothing is cached.
  std::optional<std::string> get(std::string_view key) const;

  std::size_t size() const { return entries_.size(); }

 private:
  std::vector<PackedAsset> entries_;  // sorted by key
};

PackagedAssets buildPackagedAssets();

// Decompresses one brotli stream; nothing when it is truncated, corrupt or
// followed by extra bytes.
std::optional<std::string> decompressBrotli(std::span<const std::uint8_t> compressed);

}  // namespace vorn::config
