#pragma once
// Whole small files, read and replaced in one piece. A replacement goes to a
// temporary file in the same folder, is flushed to disk, renamed over the old
// file, and then the folder itself is flushed: a crash at any moment leaves
// the old content or the new, never an empty or half-written file.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/result.h"

namespace hl {

enum class ReadStatus { Ok, Missing, Failed };

struct FileRead {
  ReadStatus status = ReadStatus::Failed;
  std::string text;   // the content, when Ok
  std::string error;  // one line naming the file and the reason, when Failed
};

// Reads a regular file of at most `maxBytes`; a missing file is not an error
// of its own, so callers can create it.
FileRead ReadWholeFile(const std::filesystem::path& file, std::uintmax_t maxBytes);

// Replaces `file` with `content` atomically (see above). Once the rename is
// done the file holds the new content: a folder that cannot be flushed after
// it is a warning (a power cut may still bring the old file back), not a
// failed write.
struct Written {
  std::string warning;  // one line, empty when there is none
};
Result<Written> WriteFileAtomic(const std::filesystem::path& file, std::string_view content);

// For tests: the folder flush (fsync on the folder's descriptor); null
// restores it.
void SetFolderSyncForTest(int (*sync)(int fd));

}  // namespace hl
