// Median time of one agent_save (size and JSON check, write, flush, rename, folder flush)
// for assistant records of 10 KB, 1 MB and 4 MB, straight through the core.
//
//   agent_save_bench [folder]   (default: a fresh folder under $TMPDIR)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "assistant_data_store.hpp"
#include "json_check.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// An assistant record whose notes list (a JSON text inside a JSON text, as the front end
// stores it) is grown until the record is exactly `bytes` long.
std::string recordOfSize(std::size_t bytes) {
  const std::string head = R"({"values":{"nirva-agent-notes":"[)";
  const std::string tail = R"(]"},"mode":"fallback","modeAuto":true,"model":"","allowed":[]})";
  const std::string note =
      R"({\"id\":\"n-1734256800000\",\"text\":\"اجتماع الفريق يوم الأحد 10:30\",\"createdAt\":\"2026-12-15T11:00:00.000Z\"})";
  std::string body;
  while (head.size() + body.size() + note.size() + 1 + tail.size() <= bytes) {
    if (!body.empty()) body += ',';
    body += note;
  }
  body += std::string(bytes - head.size() - body.size() - tail.size(), ' ');
  return head + body + tail;
}

double medianMilliseconds(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  const std::size_t middle = samples.size() / 2;
  return samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

template <class Step>
double timeMilliseconds(Step&& step) {
  const auto start = Clock::now();
  step();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path folder;
  std::filesystem::path madeHere;
  if (argc > 1) {
    folder = argv[1];
  } else {
    std::string pattern = (std::filesystem::temp_directory_path() / "nirva-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    folder = madeHere = pattern;
  }
  const nirva::AssistantDataStore store(
      [&] { return nirva::Result<std::filesystem::path>(folder); });

  const struct {
    const char* label;
    std::size_t bytes;
    int runs;
  } sizes[] = {{"10 KB", 10'000, 200}, {"1 MB", 1'000'000, 40}, {"4 MB", 4'000'000, 20}};

  std::printf("agent_save in C++ (folder %s)\n", folder.c_str());
  std::printf("%-6s %6s %14s %14s %14s\n", "record", "runs", "save median", "save max",
              "JSON check");
  for (const auto& size : sizes) {
    const std::string record = recordOfSize(size.bytes);
    std::vector<double> saves;
    std::vector<double> checks;
    for (int i = 0; i < size.runs; ++i) {
      saves.push_back(timeMilliseconds([&] {
        if (auto failure = store.save(record)) {
          std::fprintf(stderr, "save failed: %s\n", failure->message.c_str());
          std::exit(1);
        }
      }));
      checks.push_back(timeMilliseconds([&] { (void)nirva::checkJsonText(record); }));
    }
    std::printf("%-6s %6d %11.3f ms %11.3f ms %11.3f ms\n", size.label, size.runs,
                medianMilliseconds(saves), *std::max_element(saves.begin(), saves.end()),
                medianMilliseconds(checks));
  }
  if (!madeHere.empty()) std::filesystem::remove_all(madeHere);
  return 0;
}
