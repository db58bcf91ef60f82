/*
 * Picks the data and cache folders from the flag and environment, proves the data folder writable,
 * locks it against a second process and clears leftover temporaries. A chosen path goes through
 * PrepareDataDir, which creates the folder and returns it absolute; DataDirLock::Take needs that
 * folder to exist, and RemoveStaleTemporaries relies on the lock being held. Failures on the way
 * come back as one-line errors naming the folder and, from PrepareDataDir, the setting that chose
 * it.
 */
#include "engine/data_dir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace hl {

namespace {

std::string QuotedPath(const std::filesystem::path& p) {
  return Quoted(p.string());
}

Error Unusable(const std::filesystem::path& dir, std::string_view chosenBy,
               const std::string& why) {
  // The advice follows the source: with "$HOME" it reads "change $HOME or pass --data-dir DIR",
  // while a folder from the flag just needs another flag value.
  std::string fix = chosenBy == "--data-dir"
                        ? "pass another --data-dir"
                        : "change " + std::string(chosenBy) + " or pass --data-dir DIR";
  return {"data folder " + QuotedPath(dir) + " (from " + std::string(chosenBy) +
          ") cannot be used (" + why + "); fix its permissions or " + fix};
}

constexpr std::string_view kProbePrefix = ".write-test-";

// Null, empty and relative values all fail here; an empty string's first character is its
// terminating zero, so reading it is valid.
bool UsableXdg(const char* xdgDataHome) {
  return xdgDataHome && xdgDataHome[0] == '/';
}

}  // namespace

Result<std::filesystem::path> ChooseDataDir(std::string_view flag, const char* xdgDataHome,
                                            const char* home) {
  if (!flag.empty()) return std::filesystem::path(flag);
  if (UsableXdg(xdgDataHome)) return std::filesystem::path(xdgDataHome) / "hookline";
  // A relative HOME passes here, since PrepareDataDir makes the path absolute later;
  // ChooseCacheDir insists on a leading slash.
  if (home && home[0] != '\0') return std::filesystem::path(home) / ".local" / "share" / "hookline";
  return Error{"no data folder: neither XDG_DATA_HOME nor HOME is set; pass --data-dir DIR"};
}

Result<std::filesystem::path> ChooseDataDir(std::string_view flag) {
  return ChooseDataDir(flag, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

std::filesystem::path ChooseCacheDir(const char* xdgCacheHome, const char* home) {
  if (UsableXdg(xdgCacheHome)) return std::filesystem::path(xdgCacheHome) / "hookline";
  if (home && home[0] == '/') return std::filesystem::path(home) / ".cache" / "hookline";
  return {};
}

std::filesystem::path ChooseCacheDir() {
  return ChooseCacheDir(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
}

// Must test the sources in the same order as ChooseDataDir, or error messages would blame the
// wrong setting. "$HOME" is also the answer when nothing is set.
const char* DataDirSource(std::string_view flag, const char* xdgDataHome) {
  if (!flag.empty()) return "--data-dir";
  return UsableXdg(xdgDataHome) ? "$XDG_DATA_HOME" : "$HOME";
}

const char* DataDirSource(std::string_view flag) {
  return DataDirSource(flag, std::getenv("XDG_DATA_HOME"));
}

Result<std::filesystem::path> PrepareDataDir(const std::filesystem::path& dir,
                                             std::string_view chosenBy) {
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(dir, ec);
  if (ec) return Unusable(dir, chosenBy, ec.message());
  std::filesystem::create_directories(abs, ec);
  if (ec) return Unusable(abs, chosenBy, ec.message());
  if (!std::filesystem::is_directory(abs, ec)) return Unusable(abs, chosenBy, "not a folder");

  // Permission bits say little (root ignores them, a read-only mount does
  // not show in them): only a real write proves the folder usable.
  // A name of its own made with O_EXCL, so a link planted in the folder is
  // never followed and nothing that exists is truncated.
  std::string probe = (abs / (std::string(kProbePrefix) + "XXXXXX")).string();
  // mkostemp overwrites the six X's in the string itself, so probe afterwards holds the real name
  // that unlink needs.
  int fd = ::mkostemp(probe.data(), O_CLOEXEC);
  if (fd < 0) return Unusable(abs, chosenBy, std::strerror(errno));
  bool wrote = ::write(fd, "x", 1) == 1;
  // Saved at once, because close and unlink may change errno before the message is built.
  int err = errno;
  ::close(fd);
  ::unlink(probe.c_str());
  if (!wrote) return Unusable(abs, chosenBy, std::strerror(err));
  return abs;
}

Result<DataDirLock> DataDirLock::Take(const std::filesystem::path& dir) {
  // flock needs no write access, so a read-only descriptor on the folder will do. O_CLOEXEC keeps
  // a program started by exec from inheriting the descriptor and holding the lock on.
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return Error{"data folder " + QuotedPath(dir) + " cannot be opened (" + std::strerror(errno) +
                 ")"};
  // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting for the other
  // process to end.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK)
      return Error{"data folder " + QuotedPath(dir) +
                   " is in use by another copy of the game; close that one first, or pass "
                   "another --data-dir"};
    return Error{"data folder " + QuotedPath(dir) + " cannot be locked (" + std::strerror(err) +
                 ")"};
  }
  return DataDirLock(fd);
}

DataDirLock& DataDirLock::operator=(DataDirLock&& o) noexcept {
  if (this != &o) {
    // Closing gives up the lock held so far. Without the self-check above, a self-move would close
    // the descriptor it is meant to keep.
    if (fd_ >= 0) ::close(fd_);
    fd_ = o.fd_;
    // -1 marks the source as empty, so its destructor does not close the descriptor now owned
    // here.
    o.fd_ = -1;
  }
  return *this;
}

DataDirLock::~DataDirLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::vector<std::filesystem::path> RemoveStaleTemporaries(
    const std::filesystem::path& dir, std::initializer_list<std::string_view> files) {
  // mkostemp's six characters after each prefix.
  auto ours = [&](std::string_view name) {
    auto after = [&](std::string_view prefix) {
      // The exact length matters: ".write-test-" has 12 characters, so a match has 18, and a
      // longer name with the same start is left alone.
      return name.size() == prefix.size() + 6 && name.substr(0, prefix.size()) == prefix;
    };
    if (after(kProbePrefix)) return true;
    // Earlier versions named the probe by the process id.
    if (name.size() > kProbePrefix.size() && name.substr(0, kProbePrefix.size()) == kProbePrefix &&
        name.find_first_not_of("0123456789", kProbePrefix.size()) == std::string_view::npos)
      return true;
    // For a file "a.json" the prefix is ".a.json.tmp-", so ".a.json.tmp-Ab12Cd" matches and
    // "a.json" itself never does.
    for (std::string_view f : files)
      if (after("." + std::string(f) + ".tmp-")) return true;
    return false;
  };
  std::vector<std::filesystem::path> removed;
  std::error_code ec;
  // A folder that cannot be read gives an empty result, and an error midway ends the walk with
  // what was removed so far.
  for (auto it = std::filesystem::directory_iterator(dir, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::filesystem::path p = it->path();
    if (!ours(p.filename().string())) continue;
    struct stat st {};
    // lstat describes a link itself rather than its target, so a link with a matching name is not
    // a regular file and stays.
    if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlink(p.c_str()) == 0) removed.push_back(p);
  }
  return removed;
}

}  // namespace hl
