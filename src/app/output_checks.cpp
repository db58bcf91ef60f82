/*
 * Decides whether an output path may be written, without creating or opening anything. CheckOutput
 * first asks the system about the file, or about its folder if the file is not there yet, then
 * compares the path with each file and folder the run already uses. Session::Open checks --dump
 * first and adds it to that list before it checks --screenshot, so the two cannot share a file.
 */
#include "app/output_checks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace hl {

namespace {

// Links are followed even when they dangle: a link to a file the run has
// yet to make (the store's log) is that file.
std::filesystem::path Absolute(std::filesystem::path p) {
  std::error_code ec;
  // The limit ends the walk when links point at each other in a circle.
  for (int hops = 0; hops < 40 && std::filesystem::is_symlink(p, ec); ++hops) {
    std::filesystem::path target = std::filesystem::read_symlink(p, ec);
    if (ec) break;
    // A relative target counts from the link's own folder: /tmp/out pointing to run.jsonl becomes
    // /tmp/run.jsonl.
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  // Unlike canonical(), this accepts a path whose last parts do not exist yet.
  std::filesystem::path abs = std::filesystem::weakly_canonical(p, ec);
  if (ec) abs = std::filesystem::absolute(p, ec);
  return ec ? p.lexically_normal() : abs.lexically_normal();
}

}  // namespace

Result<void> CheckOutput(std::string_view flag, const std::filesystem::path& out,
                         std::span<const RunFile> taken) {
  const std::string name = std::string(flag) + " " + Quoted(out.string());
  struct stat os {};
  // stat follows links, so a dangling one counts as not existing and its folder is checked
  // instead.
  const bool exists = ::stat(out.c_str(), &os) == 0;
  if (exists) {
    // A device such as /dev/null takes the output harmlessly; a folder
    // cannot, and a FIFO would stall the run until someone reads it.
    if (!S_ISREG(os.st_mode) && !S_ISCHR(os.st_mode))
      return Error{name + " is not a regular file; choose a file name"};
    if (::access(out.c_str(), W_OK) != 0)
      return Error{"cannot write " + name + " (" + std::strerror(errno) +
                   "); choose a writable file"};
  } else {
    std::filesystem::path dir = out.parent_path();
    // A bare name such as "run.jsonl" has no parent path; it goes into the current folder.
    if (dir.empty()) dir = ".";
    struct stat ds {};
    if (::stat(dir.c_str(), &ds) != 0 || !S_ISDIR(ds.st_mode))
      return Error{"cannot write " + name + ": the folder " + Quoted(dir.string()) +
                   " does not exist; create it or choose another file"};
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
      return Error{"cannot write " + name + " (" + std::strerror(errno) +
                   "); choose a writable folder"};
  }

  const std::filesystem::path outAbs = Absolute(out);
  for (const RunFile& t : taken) {
    if (t.folder) {
      // For /a/assets, the file /a/assets/x gives "x", which is inside, while /a/run.jsonl gives
      // "../run.jsonl", which is not.
      const std::filesystem::path inside = outAbs.lexically_relative(Absolute(t.path));
      if (!inside.empty() && *inside.begin() != "..")
        return Error{name + " is inside " + t.what + " (" + Quoted(t.path.string()) +
                     "); writing there would replace what the game reads, so choose another "
                     "folder"};
      continue;
    }
    struct stat ts {};
    // Device and inode need both files to exist; if either is missing, the resolved paths are
    // compared.
    const bool same = exists && ::stat(t.path.c_str(), &ts) == 0
                          ? ts.st_dev == os.st_dev && ts.st_ino == os.st_ino
                          : Absolute(t.path) == outAbs;
    if (same)
      return Error{name + " is " + t.what + " (" + Quoted(t.path.string()) +
                   "); writing it would destroy that file, so choose another name"};
  }
  return {};
}

}  // namespace hl
