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

std::string Quoted(const std::filesystem::path& p) {
  return "'" + p.string() + "'";
}

Error Unusable(const std::filesystem::path& dir, const std::string& why) {
  return {"data folder " + Quoted(dir) + " cannot be used (" + why +
          "); fix its permissions or pass another --data-dir"};
}

}  // namespace

Result<std::filesystem::path> ChooseDataDir(std::string_view flag, const char* xdgDataHome,
                                            const char* home) {
  if (!flag.empty()) return std::filesystem::path(flag);
  if (xdgDataHome && xdgDataHome[0] == '/') return std::filesystem::path(xdgDataHome) / "hookline";
  if (home && home[0] != '\0') return std::filesystem::path(home) / ".local" / "share" / "hookline";
  return Error{"no data folder: neither XDG_DATA_HOME nor HOME is set; pass --data-dir DIR"};
}

Result<std::filesystem::path> ChooseDataDir(std::string_view flag) {
  return ChooseDataDir(flag, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

Result<std::filesystem::path> PrepareDataDir(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(dir, ec);
  if (ec) return Unusable(dir, ec.message());
  std::filesystem::create_directories(abs, ec);
  if (ec) return Unusable(abs, ec.message());
  if (!std::filesystem::is_directory(abs, ec)) return Unusable(abs, "not a folder");

  // Permission bits say little (root ignores them, a read-only mount does
  // not show in them): only a real write proves the folder usable.
  std::filesystem::path probe = abs / (".write-test-" + std::to_string(getpid()));
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return Unusable(abs, std::strerror(errno));
  bool wrote = ::write(fd, "x", 1) == 1;
  int err = errno;
  ::close(fd);
  ::unlink(probe.c_str());
  if (!wrote) return Unusable(abs, std::strerror(err));
  return abs;
}

}  // namespace hl
