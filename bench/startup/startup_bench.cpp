// Start-up to the first frame, as a player or a batch pays it: the headless
// binary run as a whole process into the 4-against-5 match for one frame,
// with a data folder kept from the run before (the usual start) or made
// afresh (a first start: the database is created and flushed). The nav
// mesh's cache is the user's own, as a start finds it. Reported as wall time
// per start, with the process's own CPU time (user and system) beside it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the binary once; false if it could not be started or failed.
bool RunOnce(const fs::path& dataDir, double& wall, double& cpu) {
  std::vector<std::string> args = {HOOKLINE_HEADLESS_BINARY,
                                   "--headless",
                                   "--scene",
                                   "1",
                                   "--seed",
                                   "3",
                                   "--autopilot",
                                   "--set-pref",
                                   "RedTeamCount=4",
                                   "--set-pref",
                                   "BlueTeamCount=5",
                                   "--set-pref",
                                   "GameTime=1",
                                   "--set-pref",
                                   "TimerGame=120",
                                   "--seconds",
                                   "0.016",
                                   "--data-dir",
                                   dataDir.string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return false;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto seconds = [](timeval t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
  cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_StartUpToFirstFrame(benchmark::State& state) {
  const bool fresh = state.range(0) != 0;
  const fs::path root =
      fs::temp_directory_path() / ("hookline-startup-" + std::to_string(getpid()));
  const fs::path kept = root / "kept";
  double wall = 0, cpu = 0, cpuTotal = 0;
  if (!RunOnce(kept, wall, cpu)) state.SkipWithError("the headless binary failed");
  int n = 0;
  for (auto _ : state) {
    const fs::path dir = fresh ? root / ("fresh-" + std::to_string(n)) : kept;
    if (!RunOnce(dir, wall, cpu)) {
      state.SkipWithError("the headless binary failed");
      break;
    }
    state.SetIterationTime(wall);
    cpuTotal += cpu;
    ++n;
    if (fresh) {
      state.PauseTiming();
      fs::remove_all(dir);
      state.ResumeTiming();
    }
  }
  if (n > 0) state.counters["cpu_ms"] = 1e3 * cpuTotal / n;
  std::error_code ec;
  fs::remove_all(root, ec);
}
BENCHMARK(BM_StartUpToFirstFrame)
    ->ArgName("fresh_data_folder")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

}  // namespace
