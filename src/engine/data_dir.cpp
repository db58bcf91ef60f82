#include "engine/data_dir.h"

#include <fcntl.h>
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
  std::string fix = chosenBy == "--data-dir"
                        ? "pass another --data-dir"
                        : "change " + std::string(chosenBy) + " or pass --data-dir DIR";
  return {"data folder " + QuotedPath(dir) + " (from " + std::string(chosenBy) +
          ") cannot be used (" + why + "); fix its permissions or " + fix};
}

bool UsableXdg(const char* xdgDataHome) {
  return xdgDataHome && xdgDataHome[0] == '/';
}

}  // namespace

Result<std::filesystem::path> ChooseDataDir(std::string_view flag, const char* xdgDataHome,
                                            const char* home) {
  if (!flag.empty()) return std::filesystem::path(flag);
  if (UsableXdg(xdgDataHome)) return std::filesystem::path(xdgDataHome) / "hookline";
  if (home && home[0] != '\0') return std::filesystem::path(home) / ".local" / "share" / "hookline";
  return Error{"no data folder: neither XDG_DATA_HOME nor HOME is set; pass --data-dir DIR"};
}

Result<std::filesystem::path> ChooseDataDir(std::string_view flag) {
  return ChooseDataDir(flag, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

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
  std::filesystem::path probe = abs / (".write-test-" + std::to_string(getpid()));
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return Unusable(abs, chosenBy, std::strerror(errno));
  bool wrote = ::write(fd, "x", 1) == 1;
  int err = errno;
  ::close(fd);
  ::unlink(probe.c_str());
  if (!wrote) return Unusable(abs, chosenBy, std::strerror(err));
  return abs;
}

}  // namespace hl
