/*
 * Checks that the assistant's data survives on disk exactly as saved, and that a save which fails
 * leaves the previous file as it was. A save checks size and JSON syntax, then writes through a
 * temporary file next to the data file; a load creates the folder if needed and checks only that
 * the text is UTF-8. Most tests therefore save a known record first, provoke a failure, and
 * compare the file's bytes afterwards. The folder comes from a callback, which lets the last test
 * make the folder itself fail.
 */
#include "assistant_data_store.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <thread>

#include "temp_folder.hpp"
#include "user_folders.hpp"

namespace nirva {
namespace {

using nirva::testing::readFileBytes;
using nirva::testing::TempFolder;
using nirva::testing::writeFileBytes;

class AssistantDataStoreTest : public ::testing::Test {
 protected:
  TempFolder temp;
  // Two missing levels show that parents are created too.
  std::filesystem::path folder = temp.path() / "share" / kBundleIdentifier;
  // Both file paths are built from `folder`, so they must stay declared after it.
  std::filesystem::path dataFile = folder / kAssistantDataFileName;
  std::filesystem::path tempFile = folder / kAssistantDataTempFileName;
  AssistantDataStore store{[this] { return Result<std::filesystem::path>(folder); }};

  // A set Outcome holds the failure and an empty one means success. The assertion leaves only this
  // helper, so the calling test runs on after a failed save.
  void saveOrFail(const std::string& text) {
    const Outcome failure = store.save(text);
    ASSERT_FALSE(failure) << failure->message;
  }
};

// The length includes the two quotes: 4,000,000 gives 3,999,998 letters. It must be at least 2, or
// the unsigned subtraction wraps around.
std::string jsonStringOfLength(std::size_t bytes) {
  return '"' + std::string(bytes - 2, 'a') + '"';
}

std::string nested(std::size_t levels) {
  return std::string(levels, '[') + std::string(levels, ']');
}

TEST_F(AssistantDataStoreTest, FirstStartCreatesTheFolderButNoFile) {
  const Result<std::string> loaded = store.load();
  ASSERT_TRUE(loaded.ok()) << loaded.failure().message;
  // No data yet is an empty string rather than a failure.
  EXPECT_EQ(loaded.value(), "");
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_FALSE(std::filesystem::exists(dataFile));
}

TEST_F(AssistantDataStoreTest, SavedTextComesBackByteForByte) {
  // Irregular spacing, escapes, Arabic letters and a trailing line break would not survive parsing
  // and writing out again, so the store has to keep the original text.
  const std::string text =
      "{ \"values\" : {\"nirva-agent-notes\":\"[\\\"قرمو\\\"]\"},\n\t\"mode\":\"local\" }\r\n ";
  // A first record makes the second save replace an existing file.
  saveOrFail(R"({"values":{}})");
  saveOrFail(text);

  EXPECT_EQ(readFileBytes(dataFile), text);
  EXPECT_FALSE(std::filesystem::exists(tempFile));
  const Result<std::string> loaded = store.load();
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(loaded.value(), text);
}

TEST_F(AssistantDataStoreTest, AcceptsAnyWellFormedValueWithinTheLimits) {
  // Both limits are inclusive: these rows sit exactly on 4,000,000 bytes and 128 levels, and the
  // refusal tests go one step beyond.
  const struct {
    const char* name;
    std::string text;
  } accepted[] = {
      {"exactly 4,000,000 bytes", jsonStringOfLength(4'000'000)},
      {"a bare number", "42"},
      {"128 levels of nesting", nested(128)},
      {"white space after the value", "{\"values\":{}} \n\t\r"},
      {"an escaped surrogate pair", R"(["\ud83d\ude00"])"},
  };
  for (const auto& row : accepted) {
    const Outcome failure = store.save(row.text);
    EXPECT_FALSE(failure) << row.name << ": " << failure->message;
    EXPECT_EQ(readFileBytes(dataFile), row.text) << row.name;
  }
}

TEST_F(AssistantDataStoreTest, RefusesOversizedTextAndKeepsTheOldFile) {
  const std::string arabicLetter = "ق";  // two bytes in UTF-8
  std::string arabic;
  // Makes 4,000,002 bytes from 2,000,001 letters, which shows that the limit counts bytes and not
  // characters.
  for (int i = 0; i < 2'000'001; ++i) arabic += arabicLetter;
  const struct {
    const char* name;
    std::string text;
  } refused[] = {
      {"4,000,001 bytes", jsonStringOfLength(4'000'001)},
      {"2,000,001 two-byte letters", arabic},
      {"4,000,001 bytes that are not JSON either", std::string(4'000'001, '{')},
  };
  const std::string old = R"({"values":{"k":"old"}})";
  saveOrFail(old);
  for (const auto& row : refused) {
    const Outcome failure = store.save(row.text);
    ASSERT_TRUE(failure) << row.name;
    // The last row is also malformed JSON, yet it gets the size message: size is checked before
    // syntax.
    EXPECT_EQ(failure->message, kDataTooLargeMessage) << row.name;
    EXPECT_EQ(readFileBytes(dataFile), old) << row.name;
  }
}

TEST_F(AssistantDataStoreTest, RefusesMalformedJsonNamingTheProblemAndWhere) {
  const struct {
    const char* name;
    std::string text;
    const char* problem;
    const char* position;
  } refused[] = {
      {"truncated record", R"({"values":{"a":"b"})", "unexpected end of input",
       " at line 1 column 19"},
      {"a second value", "{\"values\":{}}\n {}", "expected end of input", " at line 2 column 2"},
      {"a lone leading surrogate", R"({"values":{"a":"\ud800"}})", "surrogate",
       " at line 1 column 23"},
      {"a lone trailing surrogate", R"("\udc00")", "surrogate", " at line 1 column 7"},
      {"129 levels of nesting", nested(129), "nesting deeper than 128 levels",
       " at line 1 column 129"},
      {"129 levels across lines", "{\"a\":\n" + nested(128), "nesting deeper than 128 levels",
       " at line 2 column 128"},
      {"a trailing comma", "{\n  \"a\": 1,\n}", "unexpected '}'", " at line 3 column 1"},
      {"empty text", "", "unexpected end of input", " at line 1 column 0"},
  };
  const std::string old = R"({"values":{"k":"old"}})";
  saveOrFail(old);
  for (const auto& row : refused) {
    const Outcome failure = store.save(row.text);
    ASSERT_TRUE(failure) << row.name;
    // Only the problem and the position are pinned; the wording between them is free to change.
    EXPECT_NE(failure->message.find(row.problem), std::string::npos)
        << row.name << ": " << failure->message;
    EXPECT_TRUE(failure->message.ends_with(row.position)) << row.name << ": " << failure->message;
    EXPECT_EQ(readFileBytes(dataFile), old) << row.name;
  }
}

TEST_F(AssistantDataStoreTest, LoadRefusesInvalidUtf8ButReturnsAnyOtherTextUnchanged) {
  saveOrFail("{}");
  // Written directly to disk, past the checks in save. 0xC3 opens a two-byte sequence, but 0x28 is
  // no continuation byte.
  writeFileBytes(dataFile, "{\"values\":{\"a\":\"\xC3\x28\"}}");
  const Result<std::string> invalid = store.load();
  ASSERT_FALSE(invalid.ok());
  EXPECT_EQ(invalid.failure().message, kInvalidUtf8Message);

  const std::string notJson = "this is not JSON { قرمو";
  writeFileBytes(dataFile, notJson);
  const Result<std::string> loaded = store.load();
  ASSERT_TRUE(loaded.ok());
  // Load does not parse, so text that save would refuse still comes back whole.
  EXPECT_EQ(loaded.value(), notJson);
}

TEST_F(AssistantDataStoreTest, FailedWriteLeavesTheOldFileIntact) {
  const std::string old = R"({"values":{"k":"old"}})";
  saveOrFail(old);

  // The temporary file cannot be opened.
  std::filesystem::create_directory(tempFile);
  // A directory now occupies the temporary file's name, so opening it for writing fails before the
  // data file is touched.
  Outcome failure = store.save(R"({"values":{"k":"new"}})");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->message, "Is a directory (os error 21)");
  EXPECT_EQ(readFileBytes(dataFile), old);
  std::filesystem::remove(tempFile);

  // The disk "fills up" halfway through the temporary file.
  struct sigaction ignore {};
  struct sigaction previousAction {};
  ignore.sa_handler = SIG_IGN;
  // Writing past the size limit raises SIGXFSZ, which ends the process by default. Once it is
  // ignored, the write returns an error that the store can report.
  sigaction(SIGXFSZ, &ignore, &previousAction);
  rlimit previousLimit{};
  getrlimit(RLIMIT_FSIZE, &previousLimit);
  rlimit small = previousLimit;
  // Only the soft limit drops, since an unprivileged process could not raise a lowered hard limit
  // again. The 5000-byte record then fails after 1000 bytes.
  small.rlim_cur = 1000;
  setrlimit(RLIMIT_FSIZE, &small);
  failure = store.save(jsonStringOfLength(5000));
  // The limit and the signal action apply to the whole process, so both are restored before an
  // assertion can leave the test.
  setrlimit(RLIMIT_FSIZE, &previousLimit);
  sigaction(SIGXFSZ, &previousAction, nullptr);

  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->message, "File too large (os error 27)");
  EXPECT_EQ(readFileBytes(dataFile), old);
  EXPECT_EQ(store.load().value(), old);
  // Whatever the failed attempt left behind must not block the next save.
  saveOrFail(R"({"values":{"k":"after"}})");
  EXPECT_EQ(readFileBytes(dataFile), R"({"values":{"k":"after"}})");
}

TEST_F(AssistantDataStoreTest, ConcurrentSavesNeverMixRecords) {
  // The records differ in length (200,000 and 100,002 bytes) and in first character, so a mixture
  // would match neither.
  const std::string records[] = {jsonStringOfLength(200'000),
                                 "[" + jsonStringOfLength(100'000) + "]"};
  std::vector<std::string> failures[2];
  {
    // The threads join when this block ends, so the failures and the file are read only after both
    // writers are done.
    std::jthread writers[2];
    for (int w = 0; w < 2; ++w) {
      // `w` is captured by value because the loop variable moves on. Each thread appends only to
      // its own failure list, so the lists need no lock.
      writers[w] = std::jthread([&, w] {
        for (int i = 0; i < 20; ++i) {
          if (Outcome failure = store.save(records[w])) failures[w].push_back(failure->message);
        }
      });
    }
  }
  EXPECT_EQ(failures[0].size() + failures[1].size(), 0u);
  const auto stored = readFileBytes(dataFile);
  // Either writer may finish last, so both records are valid outcomes.
  EXPECT_TRUE(stored == records[0] || stored == records[1]);
}

TEST(AssistantDataStoreFolder, FolderFailuresReachBothCommands) {
  TempFolder temp;
  // A regular file where a parent folder is needed: creating "sub" beneath it fails with error 20.
  writeFileBytes(temp.path() / "file", "x");
  const struct {
    const char* name;
    Result<std::filesystem::path> folder;
    const char* message;
  } rows[] = {
      {"no home folder", Failure{kUnknownPathMessage}, "unknown path"},
      {"a file in the way", temp.path() / "file" / "sub", "Not a directory (os error 20)"},
  };
  for (const auto& row : rows) {
    // Captures the row by reference, which holds because the store lives only for this iteration.
    AssistantDataStore store([&] { return row.folder; });
    const Result<std::string> loaded = store.load();
    ASSERT_FALSE(loaded.ok()) << row.name;
    EXPECT_EQ(loaded.failure().message, row.message) << row.name;
    const Outcome saved = store.save("{}");
    ASSERT_TRUE(saved) << row.name;
    EXPECT_EQ(saved->message, row.message) << row.name;
  }
}

}  // namespace
}  // namespace nirva
