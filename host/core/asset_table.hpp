#pragma once
// The packed front end: every file of dist/, brotli-compressed, looked up by absolute path.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace nirva {

// One row of the index that the packer generates; the bytes live in one blob beside it.
struct PackedAsset {
  const char* path;  // absolute, e.g. "/assets/index-abc.js"
  std::size_t offset;
  std::size_t compressedSize;
  std::size_t size;
};

struct Asset {
  std::string_view path;
  std::string_view contentType;
  std::span<const std::uint8_t> compressed;
  std::size_t size;
};

class AssetTable {
 public:
  // Where the blob lives: in ordinary memory, or in the executable's read-only file mapping.
  enum class Blob { inMemory, mappedFromFile };

  AssetTable(std::span<const PackedAsset> index, const std::uint8_t* blob,
             Blob kind = Blob::inMemory);

  // Exact path only; the query and fragment must already be stripped.
  std::optional<Asset> find(std::string_view path) const;
  std::span<const PackedAsset> entries() const { return index_; }
  std::size_t compressedTotal() const;

  // The file's bytes; empty when the data is damaged. A blob mapped from the executable is
  // read once per request, so its pages are given back afterwards rather than kept resident
  // for the life of the process (the system still caches the file).
  std::optional<std::string> decode(const Asset& asset) const;

 private:
  std::span<const PackedAsset> index_;  // sorted by path
  const std::uint8_t* blob_;
  Blob kind_;
  std::size_t blobSize_;
};

std::string_view contentTypeFor(std::string_view path);

// The table linked into the executable (defined by the generated packing code).
const AssetTable& packedAssets();

}  // namespace nirva
