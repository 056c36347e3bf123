// The whole `dadoderov -b` process, as a build pipeline runs it once per file: start,
// read the document, plan, encode, write and exit. Target: 40 ms for the small one; the
// animated one's target is relative to ImageMagick's montage, in batch_vs_montage.sh.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_documents.h"
#include "editor/formats/document/document_file.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

// A folder of the run's own, removed when the benchmarks end.
struct BenchFolder {
  fs::path path = fs::temp_directory_path() / ("dad-batch-bench-" + std::to_string(::getpid()));
  BenchFolder() { fs::create_directories(path); }
  ~BenchFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

const fs::path& benchFolder() {
  static const BenchFolder folder;
  return folder.path;
}

dad::ExportRecipe recipe(const char* name, const char* kind) {
  dad::ExportRecipe r;
  r.name = name;
  r.kind = kind;
  return r;
}

std::string writeDocument(const char* name, dad::Document doc) {
  const fs::path path = benchFolder() / name;
  std::ofstream(path, std::ios::binary) << dad::documentFileText(doc);
  return path.string();
}

int runProgram(const std::vector<std::string>& args) {
  std::vector<std::string> all{DAD_PROGRAM};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int status = -1;
  if (posix_spawn(&pid, DAD_PROGRAM, &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return status;
}

void BM_BatchSmallPng(benchmark::State& state) {
  dad::Document doc = dad::createDocument(32, 32);
  doc.exports = std::vector{recipe("png", "png")};
  const std::string path = writeDocument("small.quv", doc);
  for (auto _ : state)
    if (runProgram({"-b", path}) != 0) state.SkipWithError("the batch failed");
}
BENCHMARK(BM_BatchSmallPng)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BatchAnimatedSheetAndGif(benchmark::State& state) {
  dad::Document doc = dad::bench::animatedDocument();
  doc.exports = std::vector{recipe("sheet", "spritesheet"), recipe("gif", "gif")};
  const std::string path = writeDocument("animated.quv", doc);
  for (auto _ : state)
    if (runProgram({"-b", path}) != 0) state.SkipWithError("the batch failed");
}
BENCHMARK(BM_BatchAnimatedSheetAndGif)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
