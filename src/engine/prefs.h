#pragma once
// Stored preferences: typed key-value pairs that outlive the process. Reads
// come from an in-memory cache; a backend persists a value only when a write
// changes it, so storing the same value every frame costs a comparison.
// A read whose key was never stored, or was stored with another type, returns
// the caller's default. A backend may refuse values it cannot keep; the key
// then keeps its last value.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/game_store.h"

namespace hl {

class PrefStore {
 public:
  using Value = std::variant<int, float, std::string>;
  // Changes to the preferences and to the game's own store that are kept
  // together or not at all (a purchase: the gold taken with its intent).
  struct Writes {
    std::vector<std::pair<std::string, Value>> prefs;
    // A null value removes the key.
    std::vector<std::pair<std::string, std::optional<std::string>>> game;
  };

  PrefStore();
  virtual ~PrefStore() = default;

  int GetInt(std::string_view key, int def) const;
  float GetFloat(std::string_view key, float def) const;
  std::string GetString(std::string_view key, std::string_view def) const;
  bool HasKey(std::string_view key) const;

  void SetInt(std::string_view key, int v) { Set(key, Value(v)); }
  void SetFloat(std::string_view key, float v) { Set(key, Value(v)); }
  void SetString(std::string_view key, std::string_view v) { Set(key, Value(std::string(v))); }

  // Applies every change of `w` or none: true once all are stored (durable
  // for a persistent store); on false nothing changed, in memory or on disk.
  bool Commit(const Writes& w);

  const std::map<std::string, Value, std::less<>>& values() const { return values_; }
  int writes() const { return writes_; }
  // Commits that succeeded: a page keeps its data folder at once after one.
  int commits() const { return commits_; }
  // Why the last write failed, empty while writes succeed (a persistent store
  // says which key and why).
  const std::string& writeError() const { return writeError_; }
  // The last failed write failed for want of disk space.
  bool diskFull() const { return diskFull_; }

  // The game's own values, kept beside the preferences.
  GameStore& game() { return *game_; }
  const GameStore& game() const { return *game_; }

 protected:
  // Stores all of `w` in one transaction; the in-memory store has nothing to do.
  virtual bool PersistAll(const Writes& w) { return true; }
  // A persistent store hands in its own game store.
  void SetGameStore(std::unique_ptr<GameStore> g) { game_ = std::move(g); }
  // Called once per changed value; the in-memory store keeps nothing beyond
  // the process.
  virtual void Persist(const std::string& key, const Value& v) {}
  // Whether `v` may be stored at all; the in-memory store takes anything.
  virtual bool Accepts(const Value& v) const { return true; }
  std::map<std::string, Value, std::less<>> values_;
  std::string writeError_;
  bool diskFull_ = false;

 private:
  void Set(std::string_view key, Value v);
  int writes_ = 0;
  int commits_ = 0;
  std::unique_ptr<GameStore> game_;
};

}  // namespace hl
