/*
 * Answers typed reads from an in-memory map and passes changes to a backend through virtual hooks.
 * A single set updates the map and then calls Persist, while Commit has the backend store the
 * whole batch before memory follows. Both ask Accepts first, so a refused value changes nothing.
 */
#include "engine/prefs.h"

namespace hl {

template <class T>
static const T* Lookup(const std::map<std::string, PrefStore::Value, std::less<>>& m,
                       std::string_view key) {
  auto it = m.find(key);
  if (it == m.end()) return nullptr;
  return std::get_if<T>(&it->second);
}

PrefStore::PrefStore() : game_(std::make_unique<GameStore>()) {}

int PrefStore::GetInt(std::string_view key, int def) const {
  const int* v = Lookup<int>(values_, key);
  return v ? *v : def;
}

float PrefStore::GetFloat(std::string_view key, float def) const {
  const float* v = Lookup<float>(values_, key);
  return v ? *v : def;
}

std::string PrefStore::GetString(std::string_view key, std::string_view def) const {
  const std::string* v = Lookup<std::string>(values_, key);
  return v ? *v : std::string(def);
}

bool PrefStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void PrefStore::Set(std::string_view key, Value v) {
  if (!Accepts(v)) return;
  auto it = values_.find(key);
  // The variant compares type as well as value: int 1 over a stored float 1 is a change.
  if (it != values_.end() && it->second == v) return;
  std::string k(key);
  if (it == values_.end())
    values_.emplace(k, v);
  else
    it->second = v;
  // Counts changes to the cached value, whether or not Persist manages to store them.
  ++writes_;
  Persist(k, v);
}

bool PrefStore::Commit(const Writes& w) {
  for (const auto& [key, v] : w.prefs)
    if (!Accepts(v)) return false;
  if (!PersistAll(w)) return false;
  for (const auto& [key, v] : w.prefs) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == v) continue;
    values_.insert_or_assign(key, v);
    ++writes_;
  }
  for (const auto& [key, v] : w.game) game_->Remember(key, v ? &*v : nullptr);
  ++commits_;
  return true;
}

}  // namespace hl
