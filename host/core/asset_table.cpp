/*
 * Finds packed files in a sorted index and decompresses them on request. A lookup yields a light
 * view into the blob, and decoding that view produces an independent string. The index and blob
 * are not copied, so both must outlive the table and the views it hands out. Content types come
 * from the file extension alone.
 */
#include "asset_table.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "mapped_pages.hpp"

namespace nirva {
namespace {

// Empty when the data is damaged (decoded size differs from the recorded one).
std::optional<std::string> decompress(const Asset& asset) {
  // The buffer has exactly the recorded size. If the real content is longer, the decoder runs out
  // of room and fails; if it is shorter, decoding succeeds but the count differs. Both cases count
  // as damage.
  std::string out(asset.size, '\0');
  std::size_t decoded = out.size();
  // An empty file still needs a valid buffer pointer for the decoder.
  std::uint8_t spare = 0;
  auto* dest = out.empty() ? &spare : reinterpret_cast<std::uint8_t*>(out.data());
  if (BrotliDecoderDecompress(asset.compressed.size(), asset.compressed.data(), &decoded, dest) !=
          BROTLI_DECODER_RESULT_SUCCESS ||
      decoded != asset.size) {
    return std::nullopt;
  }
  return out;
}

// Takes the furthest end of any row, because the index is ordered by path and its last row need
// not lie last in the blob. Rows at 100 with 50 bytes and at 0 with 100 bytes give 150; an empty
// index gives 0.
std::size_t blobSizeOf(std::span<const PackedAsset> index) {
  std::size_t size = 0;
  for (const auto& a : index) size = std::max(size, a.offset + a.compressedSize);
  return size;
}

}  // namespace

AssetTable::AssetTable(std::span<const PackedAsset> index, const std::uint8_t* blob, Blob kind)
    : index_(index), blob_(blob), kind_(kind), blobSize_(blobSizeOf(index)) {}

std::optional<Asset> AssetTable::find(std::string_view path) const {
  // The binary search needs the index in plain byte order of the paths. It stops at the first path
  // not less than the wanted one, so the equality test below is what rejects a path that is
  // absent.
  auto it = std::lower_bound(
      index_.begin(), index_.end(), path,
      [](const PackedAsset& a, std::string_view p) { return std::string_view(a.path) < p; });
  if (it == index_.end() || std::string_view(it->path) != path) return std::nullopt;
  return Asset{
      it->path, contentTypeFor(it->path), {blob_ + it->offset, it->compressedSize}, it->size};
}

std::size_t AssetTable::compressedTotal() const {
  std::size_t total = 0;
  for (const auto& a : index_) total += a.compressedSize;
  return total;
}

std::optional<std::string> AssetTable::decode(const Asset& asset) const {
  // Must run before the pages are dropped; afterwards the result no longer depends on the blob.
  auto bytes = decompress(asset);
  // The whole blob, not just this file: the system maps neighbouring pages in with each read.
  if (kind_ == Blob::mappedFromFile) dropMappedPages(blob_, blobSize_);
  return bytes;
}

std::string_view contentTypeFor(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".webp", "image/webp"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".pfb", "application/x-font-type1"},
      {".bcmap", "application/octet-stream"},
      {".wasm", "application/wasm"},
      {".txt", "text/plain; charset=utf-8"},
      {".webmanifest", "application/manifest+json"},
  }};
  // A dot counts only in the last path segment: "/v1.2/LICENSE" has its last dot before the last
  // slash and so has no extension.
  auto slash = path.rfind('/');
  auto dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    // Licence texts and other extensionless files are plain text.
    return "text/plain; charset=utf-8";
  }
  // Lower-casing lets "/A.PNG" match ".png". Only the last extension is kept, so "x.tar.gz" is
  // looked up as ".gz" and falls through to the general binary type.
  std::string ext(path.substr(dot));
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [suffix, type] : kTypes) {
    if (ext == suffix) return type;
  }
  return "application/octet-stream";
}

}  // namespace nirva
