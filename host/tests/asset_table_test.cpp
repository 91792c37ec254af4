#include "asset_table.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app_scheme.hpp"
#include "content_policy.hpp"

namespace nirva {
namespace {

namespace fs = std::filesystem;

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
    std::string path = "/" + fs::relative(entry.path(), dist).generic_string();
    auto asset = packedAssets().find(path);
    ASSERT_TRUE(asset) << path;
    EXPECT_LE(asset->compressed.size(), asset->size + 64) << path;
    auto response = respondToAppRequest(packedAssets(), files, "GET", "nirva://app" + path, "");
    EXPECT_EQ(response.status, 200) << path;
    EXPECT_EQ(response.contentType, contentTypeFor(path));
    EXPECT_TRUE(response.body == fileBytes(entry.path())) << path << " differs from dist/";
  }
  EXPECT_EQ(packedAssets().entries().size(), count);
}

TEST(PackedAssets, AnswersUnknownPathsWith404AndNeverReadsTheDisk) {
  FileScope scope;
  FileAccess files(scope);
  for (const char* uri :
       {"nirva://app/no-such-file.js", "nirva://app/assets/", "nirva://app/../index.html",
        "nirva://app/etc/passwd", "nirva://app//index.html", "nirva://other/index.html",
        "nirva://app.evil/index.html", "file:///etc/passwd"}) {
    auto response = respondToAppRequest(packedAssets(), files, "GET", uri, "");
    EXPECT_EQ(response.status, 404) << uri;
    EXPECT_EQ(response.contentType, "text/plain; charset=utf-8");
  }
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
  for (const char* uri : {"nirva://app/index.html", "nirva://app/missing.js",
                          "nirva://app/__bridge/read-file?path=%2Fetc%2Fpasswd",
                          "nirva://app/__bridge/nothing", "nirva://elsewhere/"}) {
    auto response = respondToAppRequest(packedAssets(), files, "GET", uri, "");
    auto it = std::find_if(response.headers.begin(), response.headers.end(),
                           [](const auto& h) { return h.first == "Content-Security-Policy"; });
    ASSERT_NE(it, response.headers.end()) << uri;
    EXPECT_EQ(it->second, contentSecurityPolicy()) << uri;
  }
}

TEST(ContentTypes, FollowTheExtensionInAnyCase) {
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
  const PackedAsset index[] = {{"/a.js", 0, sizeof blob, 10}};
  AssetTable table(index, blob);
  auto asset = table.find("/a.js");
  ASSERT_TRUE(asset);
  EXPECT_FALSE(decompress(*asset));
  EXPECT_FALSE(table.find("/b.js"));
}

}  // namespace
}  // namespace nirva
