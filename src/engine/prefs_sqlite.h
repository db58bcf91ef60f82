#pragma once
// Stored preferences kept in an SQLite database (one table of key, type and
// value) in the data folder, with the game's own store as a second table of
// key and text on the same connection. Every value is loaded into the cache when the
// store opens; a changed value is written at once with one prepared upsert,
// in WAL mode so a write is an append rather than a page rewrite.
// A file that is corrupt, locked or not ours is reported, never replaced.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/prefs.h"
#include "engine/result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace hl {

class SqlitePrefStore : public PrefStore {
 public:
  // The database's name inside the data folder.
  static constexpr const char* kFileName = "prefs.sqlite3";

  // Beyond this the file cannot be preferences; it is refused unread.
  static constexpr long long kMaxFileBytes = 64ll << 20;
  // Whether the game reads `key` with the type of `v`; rows it turns down
  // stay in the file, unread, and loadWarning() names them.
  using KeyCheck = std::function<bool(std::string_view key, const Value& v)>;

  // Opens the database at `file`, creating it when missing. A damaged,
  // foreign, read-only or locked file is refused untouched.
  // The file never grows beyond `maxBytes` (a smaller bound stands in for a
  // full disk in tests). A store that is not `lasting` lives in a folder
  // thrown away after the run (a batch's match): it never waits for the disk.
  static Result<std::unique_ptr<SqlitePrefStore>> Open(const std::filesystem::path& file,
                                                       const KeyCheck& known = {},
                                                       long long maxBytes = kMaxFileBytes,
                                                       bool lasting = true);
  ~SqlitePrefStore() override;

  const std::filesystem::path& file() const { return file_; }

  // Writes that failed (say, another process held the database) are kept and
  // retried with the next write and by Flush. False while any is still unsaved;
  // writeError() then says why.
  bool Flush();
  bool hasUnsaved() const { return !unsaved_.empty(); }
  // One line about the rows Open left unread, empty when there were none.
  const std::string& loadWarning() const { return loadWarning_; }

 protected:
  void Persist(const std::string& key, const Value& v) override;
  // NaN or infinity would be kept for good and read back into the game's
  // sums (Gold, TimerGame): a float must be finite, else the last value stays.
  bool Accepts(const Value& v) const override;
  bool PersistAll(const Writes& w) override;

 private:
  friend class SqliteGameStore;
  SqlitePrefStore(std::filesystem::path file, sqlite3* db);
  bool Write(const std::string& key, const Value& v);
  bool WriteGame(std::string_view key, const std::string* value);
  bool Exec(const char* sql, const char* what);
  // Keeps why a write failed (`what` says which), for writeError(); false.
  bool Failed(int rc, const std::string& what);

  std::filesystem::path file_;
  sqlite3* db_;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* gameUpsert_ = nullptr;
  sqlite3_stmt* gameDelete_ = nullptr;
  std::map<std::string, Value, std::less<>> unsaved_;
  std::string loadWarning_;
  std::string writeReason_;  // why the last write failed, without its key
};

}  // namespace hl
