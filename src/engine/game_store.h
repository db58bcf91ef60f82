#pragma once
// The game's own small store: text values keyed by name that the game keeps
// for itself (a first-run mark, the window's size, a purchase under way),
// apart from the player's preferences: no dump shows them and no flag sets
// them. The in-memory store keeps nothing beyond the process; the SQLite
// preferences hold a persistent one on their own connection, so one
// transaction can change both (PrefStore::Commit).
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace hl {

class GameStore {
 public:
  virtual ~GameStore() = default;

  std::optional<std::string> Get(std::string_view key) const;
  // True once the value is stored (durable for a persistent store); on false
  // the key keeps its last value.
  bool Set(std::string_view key, std::string_view value);
  // Removes the key; true once that is stored (or it was never there).
  bool Erase(std::string_view key);

  const std::map<std::string, std::string, std::less<>>& values() const { return values_; }

 protected:
  // Stores one change (`value` null: the key is removed); true when it is kept.
  virtual bool Persist(std::string_view key, const std::string* value) { return true; }
  // Changes the cache only: for values loaded, or stored by a transaction.
  void Remember(std::string_view key, const std::string* value);

 private:
  friend class PrefStore;  // Commit updates the cache once its transaction is in
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace hl
