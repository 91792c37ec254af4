#include "file_scope.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "bridge_requests.hpp"
#include "file_access.hpp"

namespace nirva {
namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "nirva-scope-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string file(const char* name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FileScope, GrantsOnlyChosenPathsForTheirKindOfAccess) {
  FileScope scope;
  scope.grantRead("/home/u/docs/a.pdf");
  scope.grantWrite("/home/u/out/b.pdf");
  struct Case {
    const char* path;
    FileAccessKind kind;
    bool allowed;
  } cases[] = {
      {"/home/u/docs/a.pdf", FileAccessKind::Read, true},
      {"/home/u/docs/./a.pdf", FileAccessKind::Read, true},
      {"/home/u//docs/a.pdf", FileAccessKind::Read, true},
      {"/home/u/x/../docs/a.pdf", FileAccessKind::Read, true},
      {"/home/u/docs/a.pdf", FileAccessKind::Write, false},
      {"/home/u/out/b.pdf", FileAccessKind::Write, true},
      {"/home/u/out/b.pdf", FileAccessKind::Read, false},
      {"/home/u/docs/A.pdf", FileAccessKind::Read, false},
      {"/home/u/docs", FileAccessKind::Read, false},
      {"/home/u/docs/", FileAccessKind::Read, false},
      {"/home/u/docs/a.pdf/", FileAccessKind::Read, false},
      {"home/u/docs/a.pdf", FileAccessKind::Read, false},
      {"", FileAccessKind::Read, false},
      {"/etc/passwd", FileAccessKind::Read, false},
  };
  for (const auto& c : cases) {
    auto refused = scope.check(c.path, c.kind);
    EXPECT_EQ(!refused.has_value(), c.allowed) << c.path;
    if (refused) EXPECT_EQ(*refused, std::string("forbidden path: ") + c.path);
  }
}

TEST(FileAccess, ReadsAndWritesOnlyWithinTheScope) {
  TempDir dir;
  FileScope scope;
  FileAccess files(scope);
  const std::string chosen = dir.file("chosen.bin");
  const std::string other = dir.file("other.bin");
  std::ofstream(chosen, std::ios::binary) << std::string("a\0b", 3);
  std::ofstream(other) << "secret";

  auto refused = files.readWhole(chosen);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.failure().message, "forbidden path: " + chosen);

  scope.grantRead(chosen);
  auto read = files.readWhole(chosen);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value(), std::string("a\0b", 3));
  EXPECT_FALSE(files.readWhole(other).ok());
  EXPECT_EQ(files.writeWhole(chosen, "x")->message, "forbidden path: " + chosen);
  EXPECT_EQ(contents(chosen), std::string("a\0b", 3));

  scope.grantWrite(other);
  EXPECT_FALSE(files.writeWhole(other, "replaced"));
  EXPECT_EQ(contents(other), "replaced");
}

TEST(FileAccess, CreateNewRefusesAnExistingFileAndAppendsUntilClosed) {
  TempDir dir;
  FileScope scope;
  FileAccess files(scope);
  const std::string existing = dir.file("existing.txt");
  const std::string fresh = dir.file("fresh.txt");
  std::ofstream(existing) << "keep me";
  scope.grantWrite(existing);
  scope.grantWrite(fresh);

  auto clash = files.openForWriting(existing, true);
  ASSERT_FALSE(clash.ok());
  EXPECT_NE(clash.failure().message.find("File exists"), std::string::npos)
      << clash.failure().message;
  EXPECT_EQ(contents(existing), "keep me");

  auto handle = files.openForWriting(fresh, true);
  ASSERT_TRUE(handle.ok());
  EXPECT_FALSE(files.append(handle.value(), "one,"));
  EXPECT_FALSE(files.append(handle.value(), "two"));
  EXPECT_FALSE(files.close(handle.value()));
  EXPECT_EQ(contents(fresh), "one,two");
  EXPECT_TRUE(files.append(handle.value(), "late"));
  EXPECT_TRUE(files.close(handle.value()));
  EXPECT_FALSE(files.openForWriting(dir.file("not-chosen.txt"), true).ok());
  EXPECT_FALSE(fs::exists(dir.file("not-chosen.txt")));
}

TEST(BridgeRequests, CarryFileBytesThroughTheScope) {
  TempDir dir;
  FileScope scope;
  FileAccess files(scope);
  const std::string path = dir.file("ملف مختار.pdf");
  std::ofstream(path, std::ios::binary) << "%PDF";
  const std::string query = "?path=" + std::string("%2F") + path.substr(1);  // raw is fine too

  auto refused = handleBridgeRequest(files, "GET", "/__bridge/read-file" + query, "");
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(refused.body, "forbidden path: " + path);

  scope.grantRead(path);
  scope.grantWrite(path);
  auto read = handleBridgeRequest(files, "GET", "/__bridge/read-file" + query, "");
  EXPECT_EQ(read.status, 200);
  EXPECT_EQ(read.body, "%PDF");
  EXPECT_EQ(handleBridgeRequest(files, "POST", "/__bridge/write-file" + query, "new").status, 204);
  EXPECT_EQ(contents(path), "new");

  EXPECT_EQ(handleBridgeRequest(files, "POST", "/__bridge/write-open-file?handle=7", "x").status,
            500);
  EXPECT_EQ(handleBridgeRequest(files, "POST", "/__bridge/write-open-file?handle=x", "x").status,
            400);
  EXPECT_EQ(handleBridgeRequest(files, "DELETE", "/__bridge/read-file" + query, "").status, 404);
  EXPECT_EQ(percentDecode("%2Ftmp%2F%D9%86+a%zz"), "/tmp/ن+a%zz");
}

}  // namespace
}  // namespace nirva
