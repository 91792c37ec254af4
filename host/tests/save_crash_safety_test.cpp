// Kills a process in the middle of its saves, again and again: the data file must always
// hold one whole record that was saved, never a mix of two and never nothing.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <iostream>
#include <random>
#include <thread>

#include "assistant_data_store.hpp"
#include "temp_folder.hpp"

namespace nirva {
namespace {

using Clock = std::chrono::steady_clock;
// First report of a saver: it is up and about to save.
constexpr std::size_t kRunning = SIZE_MAX;

std::vector<std::string> differentRecords() {
  std::vector<std::string> records;
  const std::size_t sizes[] = {300'000, 40'000, 900'000, 120'000, 600'000, 5'000};
  for (std::size_t i = 0; i < std::size(sizes); ++i) {
    const char letter = static_cast<char>('a' + i);
    records.push_back(R"({"values":{"n":")" + std::string(sizes[i], letter) + R"("}})");
  }
  return records;
}

// Saves records[start], records[start + 1], ... forever, reporting each finished index.
[[noreturn]] void saveForever(const AssistantDataStore& store,
                              const std::vector<std::string>& records, std::size_t start,
                              int reportFd) {
  if (write(reportFd, &kRunning, sizeof kRunning) != sizeof kRunning) _exit(4);
  for (std::size_t i = start;; ++i) {
    const std::size_t index = i % records.size();
    if (store.save(records[index])) _exit(3);
    if (write(reportFd, &index, sizeof index) != sizeof index) _exit(4);
  }
}

std::optional<std::size_t> lastReported(int readFd) {
  std::optional<std::size_t> last;
  std::size_t index = 0;
  while (read(readFd, &index, sizeof index) == sizeof index) last = index;
  return last;
}

// Polls until the saver has opened the temporary file, i.e. it is inside a write.
void waitUntilExists(const std::filesystem::path& file, Clock::time_point giveUpAt) {
  while (!std::filesystem::exists(file) && Clock::now() < giveUpAt) {
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
}

TEST(SaveCrashSafety, KillAtAnyMomentLeavesOneWholeRecord) {
  nirva::testing::TempFolder temp;
  const auto folder = temp.path() / "data";
  const AssistantDataStore store([&] { return Result<std::filesystem::path>(folder); });
  const std::vector<std::string> records = differentRecords();
  ASSERT_FALSE(store.save(records[0]));
  std::size_t current = 0;  // index of the record the file holds

  std::mt19937 random(20261215);
  std::uniform_int_distribution<int> anyMoment(0, 25'000);
  std::uniform_int_distribution<int> shortlyAfter(0, 2'000);
  int kills = 0;
  int killsDuringAWrite = 0;
  // Three seconds of kills, but at least ten, however slowly a sanitizer build or a loaded
  // machine forks and kills.
  const auto deadline = Clock::now() + std::chrono::seconds(3);
  const auto hardStop = Clock::now() + std::chrono::seconds(60);
  while ((Clock::now() < deadline || kills < 10) && Clock::now() < hardStop && kills < 150) {
    // Every other kill aims at a write: on a loaded machine the JSON check takes most of a
    // save's time, and random moments alone would seldom land between open and rename.
    const bool aimAtWrite = kills % 2 == 1;
    const auto temp = folder / kAssistantDataTempFileName;
    std::filesystem::remove(temp);
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const std::size_t start = (current + 1) % records.size();
    const pid_t saver = fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
      close(report[0]);
      saveForever(store, records, start, report[1]);
    }
    close(report[1]);
    // Kill only once the saver runs, however slowly a loaded machine schedules it.
    std::size_t first = 0;
    ASSERT_EQ(read(report[0], &first, sizeof first), static_cast<ssize_t>(sizeof first));
    ASSERT_EQ(first, kRunning);
    if (aimAtWrite) waitUntilExists(temp, Clock::now() + std::chrono::seconds(1));
    std::this_thread::sleep_for(
        std::chrono::microseconds(aimAtWrite ? shortlyAfter(random) : anyMoment(random)));
    kill(saver, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(saver, &status, 0), saver);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself: " << status;
    fcntl(report[0], F_SETFL, O_NONBLOCK);
    const std::optional<std::size_t> finished = lastReported(report[0]);
    close(report[0]);
    ++kills;

    // The last save reported whole, or the one after it whose rename beat the report.
    const std::size_t settled = finished.value_or(current);
    const std::size_t inFlight = finished ? (settled + 1) % records.size() : start;
    const std::optional<std::string> stored =
        nirva::testing::readFileBytes(folder / kAssistantDataFileName);
    ASSERT_TRUE(stored.has_value()) << "data file missing after kill " << kills;
    if (*stored == records[settled]) {
      current = settled;
    } else if (*stored == records[inFlight]) {
      current = inFlight;
    } else {
      FAIL() << "after kill " << kills << " the data file holds " << stored->size()
             << " bytes that are no record saved whole";
    }
    if (std::filesystem::exists(temp) && std::filesystem::file_size(temp) > 0) ++killsDuringAWrite;
  }

  std::cout << "[ crash    ] " << kills << " kills survived, " << killsDuringAWrite
            << " of them left a partly or wholly written qurmo.tmp\n";
  EXPECT_GE(kills, 10);
  EXPECT_GT(killsDuringAWrite, 0);
}

}  // namespace
}  // namespace nirva
