#pragma once
// Runs the built hookline binary in a folder of its own, with a home inside
// it and nothing else from the environment unless asked, and snapshots the
// folder so that a test can prove a run wrote nothing.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace hl::testing {

namespace fs = std::filesystem;

inline std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Outcome {
  int code = -1;  // -1 killed by a signal, -2 still running at the deadline
  std::string out, err;
};

struct RunOptions {
  std::vector<std::string> env;  // added to HOME and PATH
  bool display = false;          // pass DISPLAY, XAUTHORITY and LIBGL_ALWAYS_SOFTWARE on
  bool asNobody = false;         // as root, run as uid 65534 so permission bits count
  int deadlineSeconds = 60;      // a run still going then has hung
};

inline RunOptions WithDisplay() {
  RunOptions o;
  o.display = true;
  return o;
}
inline RunOptions WithEnv(std::string var) {
  RunOptions o;
  o.env.push_back(std::move(var));
  return o;
}
inline RunOptions AsNobody() {
  RunOptions o;
  o.asNobody = true;
  return o;
}

// Regular files under `root` (stdout and stderr of runs left out) with their
// contents' FNV-1a checksum; folders map to 0.
inline std::map<std::string, uint64_t> Snapshot(const fs::path& root) {
  std::map<std::string, uint64_t> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path rel = fs::relative(it->path(), root);
    if (rel == "stdout.txt" || rel == "stderr.txt") continue;
    uint64_t h = 0;
    if (it->is_symlink()) {
      h = 1;
    } else if (it->is_regular_file()) {
      h = 1469598103934665603ull;
      for (unsigned char c : ReadAll(it->path())) h = (h ^ c) * 1099511628211ull;
    } else if (!it->is_directory()) {
      h = 2;  // a FIFO or other special file, kept as it is
    }
    out[rel.string()] = h;
  }
  return out;
}

inline Outcome RunHookline(const fs::path& dir, std::vector<std::string> args,
                           const RunOptions& o = {}) {
  fs::path outFile = dir / "stdout.txt", errFile = dir / "stderr.txt";
  std::vector<std::string> env = o.env;
  env.push_back("HOME=" + (dir / "home").string());
  env.push_back("PATH=/usr/bin:/bin");
  if (o.display)
    for (const char* name : {"DISPLAY", "XAUTHORITY", "LIBGL_ALWAYS_SOFTWARE"})
      if (const char* v = getenv(name)) env.push_back(std::string(name) + "=" + v);
  // The sanitizer build's settings reach the program it tests.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "LD_PRELOAD"})
    if (const char* v = getenv(name)) env.push_back(std::string(name) + "=" + v);
  std::vector<char*> argv{const_cast<char*>(HOOKLINE_BINARY)};
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = fork();
  if (pid == 0) {
    int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = open("/dev/null", O_RDONLY);
    dup2(out, 1);
    dup2(err, 2);
    dup2(in, 0);
    if (o.asNobody && getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
    if (chdir(dir.c_str()) != 0) _exit(127);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  Outcome r;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(o.deadlineSeconds);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      r.code = -2;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (r.code != -2) r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadAll(outFile);
  r.err = ReadAll(errFile);
  return r;
}

// A fresh folder under the system's temporary one, removed at the end.
struct TempDir {
  fs::path path;
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "hl-safety-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path = tmpl;
    // Readable by the unprivileged user some cases run as.
    chmod(path.c_str(), 0755);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

}  // namespace hl::testing
