#pragma once
// The data folder: where the game keeps what outlives a run (preferences, the
// skins it owns). Chosen by the --data-dir flag, else $XDG_DATA_HOME/hookline,
// else ~/.local/share/hookline.
#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "engine/result.h"

namespace hl {

// `flag` is the --data-dir value, empty when not given. A relative or empty
// XDG_DATA_HOME is ignored, as the XDG base directory rules ask.
Result<std::filesystem::path> ChooseDataDir(std::string_view flag, const char* xdgDataHome,
                                            const char* home);
// The same, reading XDG_DATA_HOME and HOME from the environment.
Result<std::filesystem::path> ChooseDataDir(std::string_view flag);
// What chose the folder, for messages: "--data-dir", "$XDG_DATA_HOME" or "$HOME".
const char* DataDirSource(std::string_view flag, const char* xdgDataHome);
const char* DataDirSource(std::string_view flag);

// The cache folder: what the game can make again but would rather not
// (baked nav tiles). $XDG_CACHE_HOME/hookline, else ~/.cache/hookline; empty
// when neither is set. Never the data folder: a cache may be wiped at will.
std::filesystem::path ChooseCacheDir(const char* xdgCacheHome, const char* home);
std::filesystem::path ChooseCacheDir();

// Creates the folder (and its parents) when missing and proves that a file
// can be written there; returns its absolute path. `chosenBy` (as
// DataDirSource says it) goes into the message when the folder is unusable.
Result<std::filesystem::path> PrepareDataDir(const std::filesystem::path& dir,
                                             std::string_view chosenBy = "--data-dir");

// One copy of the game per data folder: two would each load the gold and the
// owned skins once and write whole values back over each other. The lock is
// flock on the folder itself (so a refused run creates nothing), held while
// this lives and released by the system when the process dies, however.
class DataDirLock {
 public:
  // Refused with one line when another process holds the folder.
  static Result<DataDirLock> Take(const std::filesystem::path& dir);
  DataDirLock(DataDirLock&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  DataDirLock& operator=(DataDirLock&& o) noexcept;
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;
  ~DataDirLock();

 private:
  explicit DataDirLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// Removes what killed runs left in `dir`: the write check's probes and the
// temporary files of atomic replacements of `files`. Only those names, only
// regular files (never a link or a folder). Call it holding the lock, so no
// running copy's file goes. Returns what it removed.
std::vector<std::filesystem::path> RemoveStaleTemporaries(
    const std::filesystem::path& dir, std::initializer_list<std::string_view> files);

}  // namespace hl
