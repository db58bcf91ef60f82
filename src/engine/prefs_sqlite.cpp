#include "engine/prefs_sqlite.h"

#include <sqlite3.h>

#include <cassert>
#include <utility>

namespace hl {

namespace {

// Marks the file as ours in its header ("HkLn"), so a stranger's database in
// the data folder is refused instead of being written into.
constexpr int kApplicationId = 0x486B4C6E;
constexpr int kSchemaVersion = 1;
// Long enough to ride out another process's single write, short enough that a
// database held open by a running game is reported at once.
constexpr int kBusyTimeoutMs = 250;

std::string Quoted(const std::filesystem::path& p) {
  return "'" + p.string() + "'";
}

Error Failure(const std::filesystem::path& file, int rc, sqlite3* db) {
  std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return {"preferences database " + Quoted(file) + " is damaged (" + why +
              "); move it away or delete it to start with fresh preferences"};
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return {"preferences database " + Quoted(file) +
              " is locked by another process (is another game running?); close it and try again"};
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH:
      return {"cannot open preferences database " + Quoted(file) + " for writing (" + why +
              "); check the data folder's permissions"};
    default:
      return {"cannot use preferences database " + Quoted(file) + " (" + why +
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

}  // namespace

Result<std::unique_ptr<SqlitePrefStore>> SqlitePrefStore::Open(const std::filesystem::path& file) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  std::unique_ptr<sqlite3, Closer> db(raw);
  if (rc != SQLITE_OK) return Failure(file, rc, raw);
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);

  // Only reads until the file is known to be ours: a damaged or foreign file
  // must be left exactly as it was found.
  Row appId = QueryOne(raw, "PRAGMA application_id");
  if (appId.rc != SQLITE_OK) return Failure(file, appId.rc, raw);
  Row check = QueryOne(raw, "PRAGMA quick_check");
  if (check.rc != SQLITE_OK) return Failure(file, check.rc, raw);
  if (check.text != "ok") return Failure(file, SQLITE_CORRUPT, nullptr);
  Row tables = QueryOne(raw, "SELECT count(*) FROM sqlite_schema");
  if (tables.rc != SQLITE_OK) return Failure(file, tables.rc, raw);

  const bool fresh = appId.integer == 0 && tables.integer == 0;
  if (!fresh) {
    sqlite3_stmt* probe = nullptr;
    bool shaped = appId.integer == kApplicationId &&
                  sqlite3_prepare_v2(raw, "SELECT key, type, value FROM prefs", -1, &probe,
                                     nullptr) == SQLITE_OK;
    sqlite3_finalize(probe);
    if (!shaped)
      return Error{Quoted(file) +
                   " is not this game's preferences database; move it away or use another "
                   "data folder"};
  }

  Row mode = QueryOne(raw, "PRAGMA journal_mode=WAL");
  if (mode.rc != SQLITE_OK) return Failure(file, mode.rc, raw);
  if (mode.text != "wal")
    return Error{"preferences database " + Quoted(file) + " cannot use a write-ahead log (mode '" +
                 mode.text + "'); put the data folder on a local disk"};
  // In WAL mode NORMAL survives a crash of the game; only a power cut can
  // lose the last writes, and never the file.
  if (Row r = QueryOne(raw, "PRAGMA synchronous=NORMAL"); r.rc != SQLITE_OK)
    return Failure(file, r.rc, raw);

  if (fresh) {
    std::string sql =
        "BEGIN IMMEDIATE;"
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL,"
        " type TEXT NOT NULL CHECK (type IN ('int', 'float', 'text')),"
        " value NOT NULL) WITHOUT ROWID;"
        "PRAGMA application_id=" +
        std::to_string(kApplicationId) + ";PRAGMA user_version=" + std::to_string(kSchemaVersion) +
        ";COMMIT;";
    rc = sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      Error e = Failure(file, rc, raw);
      sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
      return e;
    }
  }

  std::unique_ptr<SqlitePrefStore> store(new SqlitePrefStore(file, db.release()));
  sqlite3_stmt* st = nullptr;
  rc = sqlite3_prepare_v2(store->db_, "SELECT key, type, value FROM prefs", -1, &st, nullptr);
  if (rc != SQLITE_OK) return Failure(file, rc, store->db_);
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                    static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    std::string_view type(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    if (type == "int") {
      store->values_[key] = Value(sqlite3_column_int(st, 2));
    } else if (type == "float") {
      store->values_[key] = Value(static_cast<float>(sqlite3_column_double(st, 2)));
    } else {
      const unsigned char* t = sqlite3_column_text(st, 2);
      store->values_[key] = Value(std::string(t ? reinterpret_cast<const char*>(t) : "",
                                              static_cast<size_t>(sqlite3_column_bytes(st, 2))));
    }
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return Failure(file, rc, store->db_);

  rc = sqlite3_prepare_v3(store->db_,
                          "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"
                          " ON CONFLICT (key) DO UPDATE SET type = excluded.type,"
                          " value = excluded.value",
                          -1, SQLITE_PREPARE_PERSISTENT, &store->upsert_, nullptr);
  if (rc != SQLITE_OK) return Failure(file, rc, store->db_);
  return store;
}

SqlitePrefStore::SqlitePrefStore(std::filesystem::path file, sqlite3* db)
    : file_(std::move(file)), db_(db) {}

SqlitePrefStore::~SqlitePrefStore() {
  Flush();
  sqlite3_finalize(upsert_);
  sqlite3_close_v2(db_);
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
  writeError_ = "could not store preference '" + key + "': " + Failure(file_, rc, db_).message;
  return false;
}

void SqlitePrefStore::Persist(const std::string& key, const Value& v) {
  assert(upsert_ && "Persist on a store that did not open");
  if (!upsert_) return;
  // While older writes are stuck the database is likely held elsewhere: queue
  // this one too rather than wait on the lock once more in the same frame.
  if (!Flush() || !Write(key, v)) unsaved_.insert_or_assign(key, v);
}

bool SqlitePrefStore::Flush() {
  if (!upsert_) return unsaved_.empty();
  // The first failure means the database is held: trying the rest would
  // only wait on the same lock again.
  for (auto it = unsaved_.begin(); it != unsaved_.end();) {
    if (!Write(it->first, it->second)) break;
    it = unsaved_.erase(it);
  }
  if (unsaved_.empty()) writeError_.clear();
  return unsaved_.empty();
}

}  // namespace hl
