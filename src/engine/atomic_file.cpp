/*
 * Reads and replaces small files through raw descriptors, with Fd closing them on early returns.
 * ReadWholeFile opens the file, checks kind and size on the open descriptor, then collects the
 * content in chunks. WriteFileAtomic fills a temporary file beside the target, and its order
 * matters: write, fsync, close, rename, then flush the folder. Once the temporary file exists, a
 * failure up to the rename removes it and returns an Error; a later one only fills the warning.
 */
#include "engine/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hl {

namespace {

std::string Why(const std::filesystem::path& file, std::string_view what, int err) {
  return std::string(what) + " " + file.string() + ": " + std::strerror(err);
}

// Closes on every path out, so an error return leaks no descriptor.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) close(fd);
  }
  // Gives up the descriptor so that the destructor does not close the number again, when it may
  // already belong to another file.
  int release() {
    int f = fd;
    fd = -1;
    return f;
  }
};

// write may take only part: if 4096 of 10000 bytes go, the loop continues with the remaining 5904.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

int (*&FolderSync())(int) {
  static int (*sync)(int) = fsync;
  return sync;
}

}  // namespace

void SetFolderSyncForTest(int (*sync)(int fd)) {
  FolderSync() = sync ? sync : fsync;
}

FileRead ReadWholeFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
  FileRead r;
  // O_NONBLOCK keeps a FIFO with no writer from hanging the open, and O_NOFOLLOW makes a link as
  // the last component fail with ELOOP.
  Fd f{open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW)};
  if (f.fd < 0) {
    if (errno == ENOENT) {
      r.status = ReadStatus::Missing;
      return r;
    }
    if (errno == ELOOP) {
      r.error = "cannot read " + file.string() + ": it is a symbolic link";
      return r;
    }
    r.error = Why(file, "cannot read", errno);
    return r;
  }
  struct stat st {};
  if (fstat(f.fd, &st) != 0) {
    r.error = Why(file, "cannot read", errno);
    return r;
  }
  if (!S_ISREG(st.st_mode)) {
    r.error = "cannot read " + file.string() + ": not a regular file";
    return r;
  }
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
    r.error =
        "cannot read " + file.string() + ": larger than " + std::to_string(maxBytes) + " bytes";
    return r;
  }
  std::string text;
  char buf[8192];
  for (;;) {
    ssize_t n = read(f.fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      r.error = Why(file, "cannot read", errno);
      return r;
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
    // Checked again because the file may grow after fstat, or report a size of 0 as /proc files
    // do.
    if (text.size() > maxBytes) {
      r.error =
          "cannot read " + file.string() + ": larger than " + std::to_string(maxBytes) + " bytes";
      return r;
    }
  }
  r.status = ReadStatus::Ok;
  r.text = std::move(text);
  return r;
}

Result<Written> WriteFileAtomic(const std::filesystem::path& file, std::string_view content) {
  std::filesystem::path dir = file.parent_path();
  if (dir.empty()) dir = ".";
  // mkostemp replaces the X's in place, so `tmpl` then holds the real name for unlink and rename.
  // Using the target's own folder keeps both on one file system, which rename needs.
  std::string tmpl = (dir / ("." + file.filename().string() + ".tmp-XXXXXX")).string();
  Fd f{mkostemp(tmpl.data(), O_CLOEXEC)};
  if (f.fd < 0) return Error{Why(dir, "cannot write a file in", errno)};
  auto fail = [&](std::string_view what) {
    // Saved first, since close and unlink may overwrite errno.
    int err = errno;
    close(f.release());
    unlink(tmpl.c_str());
    return Error{Why(file, what, err)};
  };
  // mkostemp makes the file private; the data folder's files are the user's own.
  if (fchmod(f.fd, 0644) != 0) return fail("cannot write");
  if (!WriteAll(f.fd, content)) return fail("cannot write");
  // Without this flush the rename could reach the disk before the data, and a power cut could
  // leave an empty file.
  if (fsync(f.fd) != 0) return fail("cannot flush");
  if (close(f.release()) != 0) {
    int err = errno;
    unlink(tmpl.c_str());
    return Error{Why(file, "cannot write", err)};
  }
  if (rename(tmpl.c_str(), file.c_str()) != 0) {
    int err = errno;
    unlink(tmpl.c_str());
    return Error{Why(file, "cannot replace", err)};
  }
  // The rename is only durable once the folder's entry is on disk too.
  // Some file systems cannot flush a folder at all (EINVAL); nothing more can
  // be done there.
  Written done;
  Fd d{open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (d.fd < 0 || (FolderSync()(d.fd) != 0 && errno != EINVAL))
    done.warning = "warning: " + Why(dir, "cannot flush the folder", errno) + " (" +
                   file.filename().string() + " is written, but a power cut may undo it)";
  return done;
}

}  // namespace hl
