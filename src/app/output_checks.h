#pragma once
// The files a run writes (--dump, --screenshot), checked before anything is
// written: each must be a writable regular file (or a device such as
// /dev/null) or a new name in a writable folder, and none may be a file the run reads or keeps, or
// a file another output writes. Existing files are compared as files (device and inode, so links
// and other spellings of a path are caught), files not yet there by their absolute path.
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "engine/result.h"

namespace hl {

struct RunFile {
  std::filesystem::path path;
  std::string what;     // how a message names it: "the preferences database"
  bool folder = false;  // every file inside `path` is taken
};

// `flag` names the output in the message ("--dump").
Result<void> CheckOutput(std::string_view flag, const std::filesystem::path& out,
                         std::span<const RunFile> taken);

}  // namespace hl
