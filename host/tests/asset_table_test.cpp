/*
 * Checks how the packed front end gets from compressed blob to response: a table finds an entry by
 * exact path, decodes its Brotli data, and respondToAppRequest wraps the bytes with status, type
 * and headers. Some tests compare the assets built into the program with the dist folder they come
 * from. Others build a small table over an array in memory, to control damage and repeated reads.
 * On Linux the last test asks the kernel whether decoding left pages of the blob in memory.
 */
#include "asset_table.hpp"

#include <brotli/encode.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <vector>

#include "app_scheme.hpp"
#include "content_policy.hpp"

namespace nirva {
namespace {

namespace fs = std::filesystem;

// Binary mode and stream buffer iterators keep each byte as it is, white space included. A file
// that cannot be opened gives an empty string.
std::string fileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PackedAssets, EveryFileOfDistIsServedWithItsOwnBytes) {
  const fs::path dist = NIRVA_DIST_DIR;
  ASSERT_TRUE(fs::exists(dist / "index.html")) << "build the front end first";
  FileScope scope;
  FileAccess files(scope);
  std::size_t count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dist)) {
    if (!entry.is_regular_file()) continue;
    ++count;
    // Appended rather than "/" + ...: GCC 12 warns falsely (-Wrestrict) on that form.
    std::string path = "/";
    // The generic form uses forward slashes on every platform, as the table's keys do.
    path += fs::relative(entry.path(), dist).generic_string();
    auto asset = packedAssets().find(path);
    ASSERT_TRUE(asset) << path;
    // Data that is already compressed, such as a PNG, can grow a little when packed; a 1000-byte
    // file may take up to 1064 bytes.
    EXPECT_LE(asset->compressed.size(), asset->size + 64) << path;
    auto response = respondToAppRequest(packedAssets(), files, "GET", "nirva://app" + path, "");
    EXPECT_EQ(response.status, 200) << path;
    EXPECT_EQ(response.contentType, contentTypeFor(path));
    // Compared inside EXPECT_TRUE so that a mismatch does not print two whole files.
    EXPECT_TRUE(response.body == fileBytes(entry.path())) << path << " differs from dist/";
  }
  // Each file in dist was found above, so equal counts show that the table holds no extra entry.
  EXPECT_EQ(packedAssets().entries().size(), count);
}

TEST(PackedAssets, AnswersUnknownPathsWith404AndNeverReadsTheDisk) {
  FileScope scope;
  FileAccess files(scope);
  // Covers missing files, a folder, a path climbing upwards, a doubled slash, foreign hosts and
  // another scheme. Paths are not tidied before the lookup, so "//index.html" misses although
  // "/index.html" exists.
  for (const char* uri :
       {"nirva://app/no-such-file.js", "nirva://app/assets/", "nirva://app/../index.html",
        "nirva://app/etc/passwd", "nirva://app//index.html", "nirva://other/index.html",
        "nirva://app.evil/index.html", "file:///etc/passwd"}) {
    auto response = respondToAppRequest(packedAssets(), files, "GET", uri, "");
    EXPECT_EQ(response.status, 404) << uri;
    EXPECT_EQ(response.contentType, "text/plain; charset=utf-8");
  }
  // Keys begin with a slash, and the lookup does not add one.
  EXPECT_FALSE(packedAssets().find("index.html"));
}

TEST(PackedAssets, EntryPageAnswersTheStartAddressWithQueryAndFragmentIgnored) {
  FileScope scope;
  FileAccess files(scope);
  auto plain = respondToAppRequest(packedAssets(), files, "GET", "nirva://app/index.html", "");
  for (const char* uri : {"nirva://app/", "nirva://app", "nirva://app/index.html?x=1#pdf"}) {
    auto r = respondToAppRequest(packedAssets(), files, "GET", uri, "");
    EXPECT_EQ(r.status, 200) << uri;
    EXPECT_EQ(r.body, plain.body) << uri;
  }
}

TEST(AppScheme, EveryResponseCarriesThePolicyHeader) {
  FileScope scope;
  FileAccess files(scope);
  // One address for each kind of answer: a served file, a missing one, a bridge read outside the
  // empty scope, an unknown bridge request and a foreign host.
  for (const char* uri : {"nirva://app/index.html", "nirva://app/missing.js",
                          "nirva://app/__bridge/read-file?path=%2Fetc%2Fpasswd",
                          "nirva://app/__bridge/nothing", "nirva://elsewhere/"}) {
    auto response = respondToAppRequest(packedAssets(), files, "GET", uri, "");
    auto it = std::find_if(response.headers.begin(), response.headers.end(),
                           [](const auto& h) { return h.first == "Content-Security-Policy"; });
    // Must stop the test here, because the next line dereferences the iterator.
    ASSERT_NE(it, response.headers.end()) << uri;
    EXPECT_EQ(it->second, contentSecurityPolicy()) << uri;
  }
}

TEST(ContentTypes, FollowTheExtensionInAnyCase) {
  // Only a dot in the last path segment starts an extension, so "/dir.with.dot/file" has none. No
  // extension gives plain text, while an unknown extension gives application/octet-stream.
  const std::pair<const char*, const char*> cases[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/assets/index-AB.js", "text/javascript; charset=utf-8"},
      {"/assets/pdf.worker.MJS", "text/javascript; charset=utf-8"},
      {"/assets/index.css", "text/css; charset=utf-8"},
      {"/logo.png", "image/png"},
      {"/assets/amiri-400.woff2", "font/woff2"},
      {"/assets/amiri-400.woff", "font/woff"},
      {"/pdfjs/wasm/openjpeg.wasm", "application/wasm"},
      {"/pdfjs/cmaps/Adobe-Japan1-0.bcmap", "application/octet-stream"},
      {"/pdfjs/standard_fonts/LICENSE_FOXIT", "text/plain; charset=utf-8"},
      {"/pdfjs/standard_fonts/FoxitSans.pfb", "application/x-font-type1"},
      {"/data.unknownext", "application/octet-stream"},
      {"/dir.with.dot/file", "text/plain; charset=utf-8"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(contentTypeFor(path), type) << path;
}

TEST(AssetTable, DamagedDataIsReportedNotServed) {
  const std::uint8_t blob[] = {0xff, 0xff, 0xff, 0xff};
  // The fields are path, offset in the blob, compressed size and decoded size: four bytes at
  // offset 0 that claim to unpack to ten.
  const PackedAsset index[] = {{"/a.js", 0, sizeof blob, 10}};
  AssetTable table(index, blob);
  auto asset = table.find("/a.js");
  ASSERT_TRUE(asset);
  // The lookup succeeds and only decoding notices the damage, so callers must check both results.
  EXPECT_FALSE(table.decode(*asset));
  EXPECT_FALSE(table.find("/b.js"));
}

std::vector<std::uint8_t> brotli(const std::string& data) {
  // Sized for the worst case first. The encoder reads `size` as the room available and overwrites
  // it with the length written, to which the buffer is then cut.
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(data.size()));
  std::size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(0, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                                    reinterpret_cast<const std::uint8_t*>(data.data()), &size,
                                    out.data()));
  out.resize(size);
  return out;
}

// Giving pages back is only for the executable's mapping: on ordinary memory it would wipe
// the bytes, and the second read would find them damaged.
TEST(AssetTable, BlobInMemoryReadsTheSameEveryTime) {
  // The fixed seed makes each run the same, and noise hardly compresses. The blob therefore stays
  // above three 4096-byte pages and holds at least two whole ones wherever it starts, which a
  // release of pages would hit.
  std::mt19937 random(7);
  std::string data(std::size_t{5} * 4096, '\0');
  for (char& c : data) c = static_cast<char>(random());
  const std::vector<std::uint8_t> blob = brotli(data);
  ASSERT_GT(blob.size(), 3u * 4096u);
  const PackedAsset index[] = {{"/noise.bin", 0, blob.size(), data.size()}};
  AssetTable table(index, blob.data());
  auto asset = table.find("/noise.bin");
  ASSERT_TRUE(asset);
  for (int read = 0; read < 2; ++read) {
    auto bytes = table.decode(*asset);
    ASSERT_TRUE(bytes) << "read " << read;
    EXPECT_TRUE(*bytes == data) << "read " << read;
  }
}

#ifdef __linux__
// Whether this process has the page at `address` mapped in (/proc/self/pagemap, bit 63);
// empty when the entry cannot be read.
std::optional<bool> pageIsResident(int pagemap, std::uintptr_t address) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  std::uint64_t entry = 0;
  // The file holds one 8-byte entry per page. With 4096-byte pages, address 20480 is page 5, so
  // its entry starts at byte 40.
  const auto at = static_cast<off_t>(address / page * sizeof entry);
  if (pread(pagemap, &entry, sizeof entry, at) != static_cast<ssize_t>(sizeof entry)) return {};
  return ((entry >> 63) & 1u) != 0;
}

TEST(PackedAssets, ServingAFileLeavesNoPackedPageResident) {
  const AssetTable& table = packedAssets();
  const PackedAsset* largest = nullptr;
  std::size_t blobSize = 0;
  for (const auto& entry : table.entries()) {
    // The entry with the most compressed bytes touches the most pages. The furthest end of any
    // entry gives the blob's size, whatever the order of the entries.
    if (!largest || entry.compressedSize > largest->compressedSize) largest = &entry;
    blobSize = std::max(blobSize, entry.offset + entry.compressedSize);
  }
  ASSERT_TRUE(largest);
  auto asset = table.find(largest->path);
  ASSERT_TRUE(asset);
  // Decoding reads the compressed pages into memory; the scan below shows whether they were given
  // back.
  ASSERT_TRUE(table.decode(*asset));
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  // The compressed view points into the blob, so taking off the entry's offset gives the blob's
  // first byte.
  const auto blob = reinterpret_cast<std::uintptr_t>(asset->compressed.data()) - largest->offset;
  const int pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(pagemap, 0) << "cannot open /proc/self/pagemap";
  std::size_t resident = 0;
  bool readable = true;
  // Rounds up to the first page boundary, for example 0x1234 to 0x2000 with 4096-byte pages. Only
  // pages wholly inside the blob count, since those at its edges may hold neighbouring data that
  // is in use.
  for (std::uintptr_t at = (blob + page - 1) & ~(page - 1); at + page <= blob + blobSize;
       at += page) {
    auto present = pageIsResident(pagemap, at);
    // Only noted here, so that the descriptor is closed before an assertion can leave the test.
    if (!present) readable = false;
    resident += present.value_or(false) ? 1 : 0;
  }
  close(pagemap);
  ASSERT_TRUE(readable) << "cannot read /proc/self/pagemap";
  EXPECT_EQ(resident, 0u) << "of " << blobSize / page << " pages";
}
#endif

}  // namespace
}  // namespace nirva
