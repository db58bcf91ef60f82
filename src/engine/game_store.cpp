/*
 * Reads come from the in-memory map alone; a change goes through Persist first and reaches the map
 * only if that succeeds, so a failed write leaves the old value readable.
 */
#include "engine/game_store.h"

namespace hl {

std::optional<std::string> GameStore::Get(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool GameStore::Set(std::string_view key, std::string_view value) {
  auto it = values_.find(key);
  // Setting a key to the value it already holds succeeds without calling Persist.
  if (it != values_.end() && it->second == value) return true;
  const std::string v(value);
  if (!Persist(key, &v)) return false;
  Remember(key, &v);
  return true;
}

bool GameStore::Erase(std::string_view key) {
  if (values_.find(key) == values_.end()) return true;
  if (!Persist(key, nullptr)) return false;
  Remember(key, nullptr);
  return true;
}

void GameStore::Remember(std::string_view key, const std::string* value) {
  auto it = values_.find(key);
  if (!value) {
    if (it != values_.end()) values_.erase(it);
  } else if (it == values_.end()) {
    // Lookups accept a view, but a new entry needs its own string key.
    values_.emplace(std::string(key), *value);
  } else {
    it->second = *value;
  }
}

}  // namespace hl
