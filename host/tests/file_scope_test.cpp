/*
 * Tests that the page reaches only files the user chose, by writing real files in a temporary
 * folder and reading them back past the scope. A FileScope holds the grants, FileAccess asks it
 * before opening, and handleBridgeRequest puts HTTP-like requests on top. A grant made later takes
 * effect in a FileAccess that already exists. Many calls here return a value only on failure, so
 * EXPECT_FALSE on a write, append, close or commit means that it worked.
 */
#include "file_scope.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bridge_requests.hpp"
#include "file_access.hpp"
#include "utf8.hpp"

namespace nirva {
namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, deleted with its contents at the end. Tests declare it first,
// so it is destroyed last, after the FileAccess that may still have files to tidy up in it.
class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the six X characters in place, so it needs a writable string and not a
    // literal.
    std::string pattern = (fs::temp_directory_path() / "nirva-scope-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string file(const char* name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// Reads the disk directly, without asking the scope. A missing file also gives an empty string, so
// tests that care about absence use fs::exists.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Read and write grants are separate, and neither implies the other. Different spellings of the
// same path are accepted, but not another letter case, the parent folder, a trailing slash or a
// relative path.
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
    // check returns the refusal text, or nothing when access is allowed. The text quotes the path
    // as the caller spelt it.
    auto refused = scope.check(c.path, c.kind);
    EXPECT_EQ(!refused.has_value(), c.allowed) << c.path;
    if (refused) {
      EXPECT_EQ(*refused, std::string("forbidden path: ") + c.path);
    }
  }
}

TEST(FileAccess, ReadsAndWritesOnlyWithinTheScope) {
  TempDir dir;
  FileScope scope;
  FileAccess files(scope);
  const std::string chosen = dir.file("chosen.bin");
  const std::string other = dir.file("other.bin");
  // The length 3 keeps the NUL byte in the data. The unnamed stream closes at the end of the
  // statement, so the bytes are on file before the first read.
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
  // The read grant does not allow writing, and the file must keep its old bytes.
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

  // The path is granted, so the refusal comes from the create-new flag: an existing file must not
  // be emptied or overwritten.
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
  // A closed handle is used up: appending to it or closing it again is an error.
  EXPECT_TRUE(files.append(handle.value(), "late"));
  EXPECT_TRUE(files.close(handle.value()));
  EXPECT_FALSE(files.openForWriting(dir.file("not-chosen.txt"), true).ok());
  // The refusal must come before the file is created, or an empty file would be left behind.
  EXPECT_FALSE(fs::exists(dir.file("not-chosen.txt")));
}

// The folder's entries, to show that no temporary file is left behind.
std::vector<std::string> entriesOf(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  return names;
}

// Takes over the descriptor and closes it after writing. The replacement itself is then committed
// or discarded by its id.
void writeThrough(int fd, std::string_view bytes) {
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

// Follows a replacement through its possible ends: discarded, committed, or still pending when its
// FileAccess goes away. The new bytes go to a second file in the same folder, and the old one
// stays readable until the commit.
TEST(FileAccess, ReplacesAFileOnlyWhenTheWholeWriteIsCommitted) {
  TempDir dir;
  FileScope scope;
  const std::string folder = dir.file("out");
  fs::create_directory(folder);
  const std::string file = dir.file("out/report.pdf");
  std::ofstream(file) << "old content";
  // Mode 0640 is set on purpose: the check after the commit shows that the new file takes over the
  // old one's permissions.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  scope.grantWrite(file);
  {
    // The inner block ends this object's life before the last checks, which is when the pending
    // temporary file must go.
    FileAccess files(scope);
    // A write that is abandoned leaves the old file as it was, and nothing beside it.
    auto abandoned = files.beginReplacement(file);
    ASSERT_TRUE(abandoned.ok());
    writeThrough(abandoned.value().fd, "half");
    EXPECT_EQ(contents(file), "old content");
    // Two entries: report.pdf and the temporary file beside it.
    EXPECT_EQ(entriesOf(folder).size(), 2u);
    files.discardReplacement(abandoned.value().id);
    EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"report.pdf"});

    auto replaced = files.beginReplacement(file);
    ASSERT_TRUE(replaced.ok());
    writeThrough(replaced.value().fd, "new content");
    EXPECT_FALSE(files.commitReplacement(replaced.value().id));
    EXPECT_EQ(contents(file), "new content");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"report.pdf"});
    // A commit uses up its id, so a second one fails.
    EXPECT_TRUE(files.commitReplacement(replaced.value().id));

    EXPECT_FALSE(files.writeWhole(file, "whole"));
    EXPECT_EQ(contents(file), "whole");

    // Still pending when the application ends: removed, the file untouched.
    auto pending = files.beginReplacement(file);
    ASSERT_TRUE(pending.ok());
    writeThrough(pending.value().fd, "never committed");
  }
  EXPECT_EQ(contents(file), "whole");
  EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"report.pdf"});
  FileAccess files(scope);
  EXPECT_FALSE(files.beginReplacement(dir.file("out/not-chosen.pdf")).ok());
  EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"report.pdf"});
}

TEST(BridgeRequests, CarryFileBytesThroughTheScope) {
  TempDir dir;
  FileScope scope;
  FileAccess files(scope);
  const std::string path = dir.file("ملف مختار.pdf");
  std::ofstream(path, std::ios::binary) << "%PDF";
  // The leading slash is sent as %2F and the rest as it is, so /tmp/a becomes %2Ftmp/a. The Arabic
  // letters and the blank go through unescaped.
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

  // Handle 7 is well formed but was never opened, which gives 500; x is no number at all, which
  // gives 400.
  EXPECT_EQ(handleBridgeRequest(files, "POST", "/__bridge/write-open-file?handle=7", "x").status,
            500);
  EXPECT_EQ(handleBridgeRequest(files, "POST", "/__bridge/write-open-file?handle=x", "x").status,
            400);
  // A known address with the wrong method counts as not found.
  EXPECT_EQ(handleBridgeRequest(files, "DELETE", "/__bridge/read-file" + query, "").status, 404);
  // %D9%86 becomes one Arabic letter. The plus sign is not turned into a blank, and the malformed
  // %zz stays as it was.
  EXPECT_EQ(percentDecode("%2Ftmp%2F%D9%86+a%zz"), "/tmp/ن+a%zz");
}

// pick/chosen.txt is the chosen file; pick/hop is a link to elsewhere/inner, so the kernel
// reads pick/hop/../chosen.txt as elsewhere/chosen.txt, a file nobody chose.
class LinkTrick : public ::testing::Test {
 protected:
  LinkTrick() {
    fs::create_directories(dir.file("pick"));
    fs::create_directories(dir.file("elsewhere/inner"));
    std::ofstream(chosen) << "chosen";
    std::ofstream(secret) << "secret";
    fs::create_directory_symlink(dir.file("elsewhere/inner"), dir.file("pick/hop"));
  }
  // Members are built in this order: the paths below call dir.file, and files refers to scope. The
  // constructor body runs after all of them.
  TempDir dir;
  const std::string chosen = dir.file("pick/chosen.txt");
  const std::string secret = dir.file("elsewhere/chosen.txt");
  // Dropping "hop/.." as plain text would give the chosen path, so a check by spelling alone would
  // let this through.
  const std::string trick = dir.file("pick/hop/../chosen.txt");
  FileScope scope;
  FileAccess files{scope};
};

TEST_F(LinkTrick, ReadingThroughALinkAndDotDotReachesOnlyAChosenFile) {
  scope.grantRead(chosen);
  auto read = files.readWhole(trick);
  // The message is evaluated only if the assertion fails, that is, when read does hold a value.
  ASSERT_FALSE(read.ok()) << read.value();
  EXPECT_EQ(read.failure().message, "forbidden path: " + trick);
  auto descriptor = files.openDescriptor(trick, FileAccessKind::Read);
  ASSERT_FALSE(descriptor.ok());
  EXPECT_EQ(descriptor.failure().message, "forbidden path: " + trick);
  auto fallback = handleBridgeRequest(files, "GET", "/__bridge/read-file?path=" + trick, "");
  EXPECT_EQ(fallback.status, 403);
  EXPECT_EQ(fallback.body, "forbidden path: " + trick);

  // The chosen file itself, however it is spelt, and the same trick once its target was chosen.
  for (const std::string& same :
       {chosen, dir.file("pick/./chosen.txt"), dir.file("pick//chosen.txt"),
        dir.file("elsewhere/../pick/chosen.txt"), dir.file("pick/hop/../../pick/chosen.txt")}) {
    auto again = files.readWhole(same);
    ASSERT_TRUE(again.ok()) << same << ": " << again.failure().message;
    EXPECT_EQ(again.value(), "chosen");
  }
  // Once the file behind the trick is granted too, the same spelling works, and it yields that
  // file's text, not that of pick/chosen.txt.
  scope.grantRead(secret);
  EXPECT_EQ(files.readWhole(trick).value(), "secret");
}

TEST_F(LinkTrick, ChosenThroughALinkGrantsTheFileTheLinkLedTo) {
  // A file chosen through a linked folder is the file behind the link, whatever the spelling.
  fs::create_directory_symlink(dir.file("elsewhere"), dir.file("pick/to-elsewhere"));
  scope.grantRead(dir.file("pick/to-elsewhere/chosen.txt"));
  EXPECT_EQ(files.readWhole(dir.file("pick/to-elsewhere/chosen.txt")).value(), "secret");
  EXPECT_EQ(files.readWhole(secret).value(), "secret");
  // The grant covers elsewhere/chosen.txt, so the file of the same name in pick stays out of
  // reach.
  EXPECT_FALSE(files.readWhole(chosen).ok());
}

// saved does not exist yet, so this also covers paths whose last part is still missing. The
// refused attempts must create nothing in either folder.
TEST_F(LinkTrick, WritesLandOnlyOnTheChosenPath) {
  const std::string saved = dir.file("pick/saved.txt");
  const std::string elsewhere = dir.file("elsewhere/saved.txt");
  const std::string tricked = dir.file("pick/hop/../saved.txt");
  scope.grantWrite(saved);
  scope.grantWrite(chosen);

  EXPECT_EQ(files.writeWhole(tricked, "x")->message, "forbidden path: " + tricked);
  EXPECT_FALSE(files.openForWriting(tricked, true).ok());
  EXPECT_FALSE(files.openForWriting(tricked, false).ok());
  EXPECT_FALSE(files.openDescriptor(tricked, FileAccessKind::Write).ok());
  EXPECT_EQ(handleBridgeRequest(files, "POST", "/__bridge/write-file?path=" + tricked, "x").status,
            403);
  EXPECT_TRUE(files.writeWhole(trick, "overwritten"));  // would reach elsewhere/chosen.txt
  EXPECT_FALSE(fs::exists(elsewhere));
  EXPECT_FALSE(fs::exists(saved));
  EXPECT_EQ(contents(secret), "secret");
  EXPECT_EQ(contents(chosen), "chosen");

  // The plain spelling works, so the refusals above were due to the path and not to a missing
  // grant.
  EXPECT_FALSE(files.writeWhole(saved, "saved"));
  EXPECT_EQ(contents(saved), "saved");
  EXPECT_FALSE(fs::exists(elsewhere));
}

TEST_F(LinkTrick, ALinkLeftWhereTheChosenFileWasIsNotFollowed) {
  // The page cannot make links, but a file chosen for saving may become one before the write.
  const std::string saved = dir.file("pick/saved.txt");
  scope.grantWrite(saved);
  // The grant was made while nothing was there. The link now leads to an existing file that was
  // not chosen, and all three ways of writing must refuse it.
  fs::create_symlink(secret, saved);
  EXPECT_TRUE(files.writeWhole(saved, "overwritten"));
  EXPECT_FALSE(files.openDescriptor(saved, FileAccessKind::Write).ok());
  EXPECT_FALSE(files.openForWriting(saved, false).ok());
  EXPECT_EQ(contents(secret), "secret");

  // A dangling link would have the write create its target elsewhere.
  const std::string fresh = dir.file("pick/fresh.txt");
  const std::string target = dir.file("elsewhere/created.txt");
  scope.grantWrite(fresh);
  fs::create_symlink(target, fresh);
  EXPECT_FALSE(files.openDescriptor(fresh, FileAccessKind::Write).ok());
  EXPECT_FALSE(files.openForWriting(fresh, false).ok());
  EXPECT_FALSE(files.openForWriting(fresh, true).ok());
  // A whole-file write replaces the link itself with the new file, at the chosen place.
  EXPECT_FALSE(files.writeWhole(fresh, "x"));
  // is_symlink looks at the entry itself without following it. Here the link's target does not
  // exist, and the whole-file write succeeds, unlike with the link to an existing file above.
  EXPECT_FALSE(fs::is_symlink(fresh));
  EXPECT_EQ(contents(fresh), "x");
  EXPECT_FALSE(fs::exists(target));
}

// Refusals may quote decoded input. %D9 is half a letter, %FF can never occur in UTF-8, and
// %D9%85%D9 is a whole letter followed by half of one.
TEST(BridgeRequests, RefusalsQuotingTheQueryAreValidUtf8) {
  FileScope scope;
  FileAccess files(scope);
  for (const char* target :
       {"/__bridge/read-file?path=%2Ftmp%2F%D9", "/__bridge/write-file?path=%FF",
        "/__bridge/write-open-file?handle=%D9%85%D9", "/__bridge/%FF%FE"}) {
    // Picks the method that fits the address, so that the read and write requests are not turned
    // away for their method alone.
    const std::string method =
        std::string(target).find("read") != std::string::npos ? "GET" : "POST";
    auto response = handleBridgeRequest(files, method, target, "");
    EXPECT_GE(response.status, 400) << target;
    EXPECT_TRUE(isValidUtf8(response.body)) << target << ": " << response.body;
  }
}

}  // namespace
}  // namespace nirva
