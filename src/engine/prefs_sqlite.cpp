#include "engine/prefs_sqlite.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace hl {

namespace {

// Marks the file as ours in its header ("HkLn"), so a stranger's database in
// the data folder is refused instead of being written into.
constexpr int kApplicationId = 0x486B4C6E;
constexpr int kSchemaVersion = 1;
// Long enough to ride out another process's single write, short enough that a
// database held open by a running game is reported at once.
constexpr int kBusyTimeoutMs = 250;

std::string QuotedPath(const std::filesystem::path& p) {
  return Quoted(p.string());
}

Error Damaged(const std::filesystem::path& file, const std::string& why) {
  return {"preferences database " + QuotedPath(file) + " is damaged (" + why +
          "); move it away or delete it to start with fresh preferences"};
}

Error Failure(const std::filesystem::path& file, int rc, sqlite3* db) {
  std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return Damaged(file, why);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return {"preferences database " + QuotedPath(file) +
              " is locked by another process (is another game running?); close it and try again"};
    case SQLITE_FULL:
      // Not damage: the file is whole, only this write did not fit.
      return {"the disk holding preferences database " + QuotedPath(file) +
              " is full; free some space (the file itself is sound)"};
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH:
      return {"cannot open preferences database " + QuotedPath(file) + " for writing (" + why +
              "); check the data folder's permissions"};
    default:
      return {"cannot use preferences database " + QuotedPath(file) + " (" + why +
              "); move it away to start with fresh preferences"};
  }
}

// Runs a statement that yields at most one row and hands back its first
// column as an integer or text.
struct Row {
  int rc = SQLITE_OK;
  long long integer = 0;
  std::string text;
};

Row QueryOne(sqlite3* db, const char* sql) {
  Row row;
  sqlite3_stmt* st = nullptr;
  row.rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (row.rc != SQLITE_OK) return row;
  row.rc = sqlite3_step(st);
  if (row.rc == SQLITE_ROW) {
    row.integer = sqlite3_column_int64(st, 0);
    if (const unsigned char* t = sqlite3_column_text(st, 0))
      row.text.assign(reinterpret_cast<const char*>(t));
    row.rc = SQLITE_OK;
  } else if (row.rc == SQLITE_DONE) {
    row.rc = SQLITE_OK;
  }
  sqlite3_finalize(st);
  return row;
}

struct Closer {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

const char* TypeName(const PrefStore::Value& v) {
  switch (v.index()) {
    case 0:
      return "int";
    case 1:
      return "float";
    default:
      return "text";
  }
}

// Reads every row into `out`, checking each against the schema the game
// writes: a NULL, an unknown type name or a value that does not fit its type
// is damage. Rows `known` turns down are named in `ignored`.
Result<void> LoadRows(const std::filesystem::path& file, sqlite3* db,
                      const SqlitePrefStore::KeyCheck& known,
                      std::map<std::string, PrefStore::Value, std::less<>>& out,
                      std::vector<std::string>& ignored) {
  using Value = PrefStore::Value;
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &st, nullptr);
  if (rc != SQLITE_OK) return Failure(file, rc, db);
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(st, sqlite3_finalize);
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (sqlite3_column_type(st, 0) != SQLITE_TEXT || sqlite3_column_type(st, 1) != SQLITE_TEXT ||
        sqlite3_column_type(st, 2) == SQLITE_NULL)
      return Damaged(file, "a row has no key, type or value");
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                    static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    std::string type(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                     static_cast<size_t>(sqlite3_column_bytes(st, 1)));
    const int stored = sqlite3_column_type(st, 2);
    Value v;
    if (type == "int") {
      const sqlite3_int64 i = sqlite3_column_int64(st, 2);
      if (stored != SQLITE_INTEGER || i < std::numeric_limits<int>::min() ||
          i > std::numeric_limits<int>::max())
        return Damaged(file, Quoted(key) + " is not a whole number in range");
      v = static_cast<int>(i);
    } else if (type == "float") {
      const double d = sqlite3_column_double(st, 2);
      if ((stored != SQLITE_FLOAT && stored != SQLITE_INTEGER) || !std::isfinite(d) ||
          std::fabs(d) > std::numeric_limits<float>::max())
        return Damaged(file, Quoted(key) + " is not a finite number in range");
      v = static_cast<float>(d);
    } else if (type == "text") {
      if (stored != SQLITE_TEXT) return Damaged(file, Quoted(key) + " is not text");
      v = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)),
                      static_cast<size_t>(sqlite3_column_bytes(st, 2)));
    } else {
      return Damaged(file, Quoted(key) + " has the unknown type " + Quoted(type));
    }
    if (known && !known(key, v)) {
      ignored.push_back(std::move(key));
      continue;
    }
    out[std::move(key)] = std::move(v);
  }
  if (rc != SQLITE_DONE) return Failure(file, rc, db);
  return {};
}

// The game's own table: every row is text keyed by text, anything else is damage.
Result<void> LoadGameRows(const std::filesystem::path& file, sqlite3* db,
                          std::map<std::string, std::string, std::less<>>& out) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM game_store", -1, &st, nullptr);
  if (rc != SQLITE_OK) return Failure(file, rc, db);
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(st, sqlite3_finalize);
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (sqlite3_column_type(st, 0) != SQLITE_TEXT || sqlite3_column_type(st, 1) != SQLITE_TEXT)
      return Damaged(file, "a row of the game's own table is not text");
    out.insert_or_assign(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                     static_cast<size_t>(sqlite3_column_bytes(st, 0))),
                         std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                                     static_cast<size_t>(sqlite3_column_bytes(st, 1))));
  }
  if (rc != SQLITE_DONE) return Failure(file, rc, db);
  return {};
}

bool HasTable(sqlite3* db, const char* name) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1", -1,
                         &st, nullptr) != SQLITE_OK)
    return false;
  sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
  const bool found = sqlite3_step(st) == SQLITE_ROW;
  sqlite3_finalize(st);
  return found;
}

Result<void> CheckHeader(const std::filesystem::path& file) {
  static constexpr char kMagic[] = "SQLite format 3";  // with its NUL: 16 bytes
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return {};  // missing, or SQLite says why below
  char head[sizeof kMagic] = {};
  ssize_t n = ::read(fd, head, sizeof head);
  ::close(fd);
  if (n <= 0) return {};
  if (n < static_cast<ssize_t>(sizeof head) || std::memcmp(head, kMagic, sizeof head) != 0)
    return Damaged(file, "not an SQLite database");
  return {};
}

constexpr const char* kCreateGameTable =
    "CREATE TABLE IF NOT EXISTS game_store (key TEXT PRIMARY KEY NOT NULL,"
    " value TEXT NOT NULL) WITHOUT ROWID;";

}  // namespace

// The game's own store, written through the preferences' connection.
class SqliteGameStore : public GameStore {
 public:
  SqliteGameStore(SqlitePrefStore& owner,
                  const std::map<std::string, std::string, std::less<>>& loaded)
      : owner_(owner) {
    for (const auto& [k, v] : loaded) Remember(k, &v);
  }

 protected:
  bool Persist(std::string_view key, const std::string* value) override {
    // Older preference writes stuck behind a lock go first, in order.
    return owner_.Flush() && owner_.WriteGame(key, value);
  }

 private:
  SqlitePrefStore& owner_;
};

Result<std::unique_ptr<SqlitePrefStore>> SqlitePrefStore::Open(const std::filesystem::path& file,
                                                               const KeyCheck& known,
                                                               long long maxBytes, bool lasting) {
  // A link would have the game write where it points, outside the data
  // folder (a dangling one even creates a database there).
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::filesystem::path p(file.string() + suffix);
    struct stat st {};
    if (::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
      return Error{QuotedPath(p) +
                   " is a symbolic link; the game keeps its files in the data folder itself: "
                   "move the link away"};
  }
  // A folder, a device or a huge file in the database's place is not ours;
  // the log next to it is bounded the same way, as SQLite reads all of it.
  for (const std::filesystem::path& p : {file, std::filesystem::path(file.string() + "-wal")}) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) continue;
    if (!S_ISREG(st.st_mode))
      return Error{QuotedPath(p) +
                   " is not a regular file; move it away or use another data folder"};
    if (st.st_size > kMaxFileBytes)
      return Error{QuotedPath(p) + " is larger (" + std::to_string(st.st_size) + " bytes) than " +
                   std::to_string(kMaxFileBytes) +
                   " bytes, far beyond any preferences; move it away to start afresh"};
  }

  // SQLite takes a file too short for its header for a new database and
  // writes over it: anything not empty must start as a database does.
  if (Result<void> r = CheckHeader(file); !r) return Error{r.error()};

  sqlite3* raw = nullptr;
  int rc =
      sqlite3_open_v2(file.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
  std::unique_ptr<sqlite3, Closer> db(raw);
  if (rc != SQLITE_OK) return Failure(file, rc, raw);
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  // Before anything is written: a new database's first write syncs too.
  if (!lasting)
    if (Row r = QueryOne(raw, "PRAGMA synchronous=OFF"); r.rc != SQLITE_OK)
      return Failure(file, r.rc, raw);
  // SQLite falls back to reading a file it may not write; found only at the
  // first write, that would cost the whole run's progress.
  if (sqlite3_db_readonly(raw, "main") == 1)
    return Error{"preferences database " + QuotedPath(file) +
                 " is read-only; make it writable (chmod u+w " + Quoted(file.string()) +
                 ") or use another --data-dir"};

  // Only reads until the file is known to be ours and sound: a damaged or
  // foreign file must be left exactly as it was found.
  Row appId = QueryOne(raw, "PRAGMA application_id");
  if (appId.rc != SQLITE_OK) return Failure(file, appId.rc, raw);
  Row check = QueryOne(raw, "PRAGMA quick_check");
  if (check.rc != SQLITE_OK) return Failure(file, check.rc, raw);
  if (check.text != "ok") return Failure(file, SQLITE_CORRUPT, nullptr);
  Row tables = QueryOne(raw, "SELECT count(*) FROM sqlite_schema");
  if (tables.rc != SQLITE_OK) return Failure(file, tables.rc, raw);
  Row version = QueryOne(raw, "PRAGMA user_version");
  if (version.rc != SQLITE_OK) return Failure(file, version.rc, raw);

  // An empty database with a version of its own belongs to another program.
  const bool fresh = appId.integer == 0 && tables.integer == 0 && version.integer == 0;
  std::map<std::string, Value, std::less<>> values;
  std::map<std::string, std::string, std::less<>> gameValues;
  std::vector<std::string> ignored;
  bool hasGameTable = false;
  if (!fresh) {
    sqlite3_stmt* probe = nullptr;
    bool shaped = appId.integer == kApplicationId &&
                  sqlite3_prepare_v2(raw, "SELECT key, type, value FROM prefs", -1, &probe,
                                     nullptr) == SQLITE_OK;
    sqlite3_finalize(probe);
    if (!shaped)
      return Error{QuotedPath(file) +
                   " is not this game's preferences database; move it away or use another "
                   "data folder"};
    if (Result<void> r = LoadRows(file, raw, known, values, ignored); !r) return Error{r.error()};
    // A store written before the game kept values of its own lacks the table;
    // it is added below, once the file is known to be sound.
    hasGameTable = HasTable(raw, "game_store");
    if (hasGameTable)
      if (Result<void> r = LoadGameRows(file, raw, gameValues); !r) return Error{r.error()};
  }

  Row mode = QueryOne(raw, "PRAGMA journal_mode=WAL");
  if (mode.rc != SQLITE_OK) return Failure(file, mode.rc, raw);
  if (mode.text != "wal")
    return Error{"preferences database " + QuotedPath(file) +
                 " cannot use a write-ahead log (mode " + Quoted(mode.text) +
                 "); put the data folder on a local disk"};
  // Never grown past what the next start accepts (kMaxFileBytes): a write
  // beyond it fails as a full disk would, and the file stays readable.
  {
    Row pageSize = QueryOne(raw, "PRAGMA page_size");
    if (pageSize.rc != SQLITE_OK || pageSize.integer <= 0) return Failure(file, pageSize.rc, raw);
    const long long pages = std::max<long long>(1, maxBytes / pageSize.integer);
    if (Row r = QueryOne(raw, ("PRAGMA max_page_count=" + std::to_string(pages)).c_str());
        r.rc != SQLITE_OK)
      return Failure(file, r.rc, raw);
  }
  // In WAL mode NORMAL survives a crash of the game; only a power cut can
  // lose the last writes, and never the file. (A store that is not lasting
  // was set to OFF above.)
  if (lasting)
    if (Row r = QueryOne(raw, "PRAGMA synchronous=NORMAL"); r.rc != SQLITE_OK)
      return Failure(file, r.rc, raw);
#ifdef __EMSCRIPTEN__
  // A page copies the whole data folder at once, after a purchase into the
  // browser's few megabytes of localStorage: the log is folded back into the
  // database every 16 pages and cut back to 64 KiB, where natively it may
  // grow to a thousand pages between checkpoints.
  for (const char* pragma : {"PRAGMA wal_autocheckpoint=16", "PRAGMA journal_size_limit=65536"})
    if (Row r = QueryOne(raw, pragma); r.rc != SQLITE_OK) return Failure(file, r.rc, raw);
#endif

  if (fresh) {
    std::string sql =
        "BEGIN IMMEDIATE;"
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL,"
        " type TEXT NOT NULL CHECK (type IN ('int', 'float', 'text')),"
        " value NOT NULL) WITHOUT ROWID;" +
        std::string(kCreateGameTable) + "PRAGMA application_id=" + std::to_string(kApplicationId) +
        ";PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";COMMIT;";
    rc = sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      Error e = Failure(file, rc, raw);
      sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
      return e;
    }
  } else if (!hasGameTable) {
    rc = sqlite3_exec(raw, kCreateGameTable, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Failure(file, rc, raw);
  }

  std::unique_ptr<SqlitePrefStore> store(new SqlitePrefStore(file, db.release()));
  store->values_ = std::move(values);
  store->SetGameStore(std::make_unique<SqliteGameStore>(*store, gameValues));
  if (!ignored.empty()) {
    std::string keys;
    for (const std::string& k : ignored) keys += (keys.empty() ? "" : ", ") + Quoted(k);
    store->loadWarning_ = "warning: preferences database " + QuotedPath(file) + " holds " +
                          std::to_string(ignored.size()) +
                          " value(s) this game does not read, or reads with another type (" + keys +
                          "); they are kept in the file but not used";
  }
  rc = sqlite3_prepare_v3(store->db_,
                          "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"
                          " ON CONFLICT (key) DO UPDATE SET type = excluded.type,"
                          " value = excluded.value",
                          -1, SQLITE_PREPARE_PERSISTENT, &store->upsert_, nullptr);
  if (rc != SQLITE_OK) return Failure(file, rc, store->db_);
  rc = sqlite3_prepare_v3(store->db_,
                          "INSERT INTO game_store (key, value) VALUES (?1, ?2)"
                          " ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                          -1, SQLITE_PREPARE_PERSISTENT, &store->gameUpsert_, nullptr);
  if (rc != SQLITE_OK) return Failure(file, rc, store->db_);
  rc = sqlite3_prepare_v3(store->db_, "DELETE FROM game_store WHERE key = ?1", -1,
                          SQLITE_PREPARE_PERSISTENT, &store->gameDelete_, nullptr);
  if (rc != SQLITE_OK) return Failure(file, rc, store->db_);
  return store;
}

SqlitePrefStore::SqlitePrefStore(std::filesystem::path file, sqlite3* db)
    : file_(std::move(file)), db_(db) {}

SqlitePrefStore::~SqlitePrefStore() {
  Flush();
  sqlite3_finalize(upsert_);
  sqlite3_finalize(gameUpsert_);
  sqlite3_finalize(gameDelete_);
  sqlite3_close_v2(db_);
}

bool SqlitePrefStore::Failed(int rc, const std::string& what) {
  diskFull_ = (rc & 0xff) == SQLITE_FULL;
  writeReason_ = Failure(file_, rc, db_).message;
  writeError_ = what + ": " + writeReason_;
  return false;
}

bool SqlitePrefStore::Write(const std::string& key, const Value& v) {
  sqlite3_reset(upsert_);
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_text(upsert_, 2, TypeName(v), -1, SQLITE_STATIC);
  if (const int* i = std::get_if<int>(&v))
    sqlite3_bind_int(upsert_, 3, *i);
  else if (const float* f = std::get_if<float>(&v))
    sqlite3_bind_double(upsert_, 3, *f);
  else {
    const std::string& s = std::get<std::string>(v);
    sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
  }
  int rc = sqlite3_step(upsert_);
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  if (rc == SQLITE_DONE) return true;
  return Failed(rc, "could not store preference '" + key + "'");
}

bool SqlitePrefStore::WriteGame(std::string_view key, const std::string* value) {
  sqlite3_stmt* st = value ? gameUpsert_ : gameDelete_;
  sqlite3_reset(st);
  sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (value)
    sqlite3_bind_text(st, 2, value->data(), static_cast<int>(value->size()), SQLITE_STATIC);
  int rc = sqlite3_step(st);
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  if (rc == SQLITE_DONE) return true;
  return Failed(rc, "could not store the game's value '" + std::string(key) + "'");
}

bool SqlitePrefStore::Exec(const char* sql, const char* what) {
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return true;
  return Failed(rc, std::string("could not ") + what);
}

bool SqlitePrefStore::PersistAll(const Writes& w) {
  if (!upsert_ || !Flush()) return false;
  if (!Exec("BEGIN IMMEDIATE", "start a transaction")) return false;
  bool ok = true;
  for (const auto& [key, v] : w.prefs)
    if (ok) ok = Write(key, v);
  for (const auto& [key, v] : w.game)
    if (ok) ok = WriteGame(key, v ? &*v : nullptr);
  if (ok) ok = Exec("COMMIT", "commit a transaction");
  if (!ok)
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  else
    writeError_.clear();
  return ok;
}

bool SqlitePrefStore::Accepts(const Value& v) const {
  const float* f = std::get_if<float>(&v);
  return !f || std::isfinite(*f);
}

void SqlitePrefStore::Persist(const std::string& key, const Value& v) {
  assert(upsert_ && "Persist on a store that did not open");
  if (!upsert_) return;
  // While older writes are stuck the database is likely held elsewhere: queue
  // this one too rather than wait on the lock once more in the same frame.
  if (!Flush()) {
    // Held back by an older write: every key waiting is named.
    unsaved_.insert_or_assign(key, v);
    std::string keys;
    for (const auto& [k, value] : unsaved_) keys += (keys.empty() ? "'" : ", '") + k + "'";
    writeError_ = "could not store preferences " + keys + ": " + writeReason_;
    return;
  }
  if (!Write(key, v)) unsaved_.insert_or_assign(key, v);
}

bool SqlitePrefStore::Flush() {
  if (!upsert_) return unsaved_.empty();
  // The first failure means the database is held: trying the rest would
  // only wait on the same lock again.
  for (auto it = unsaved_.begin(); it != unsaved_.end();) {
    if (!Write(it->first, it->second)) break;
    it = unsaved_.erase(it);
  }
  if (unsaved_.empty()) {
    writeError_.clear();
    diskFull_ = false;
  }
  return unsaved_.empty();
}

}  // namespace hl
