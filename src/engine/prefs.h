#pragma once
// Stored preferences: typed key-value pairs that outlive the process. Reads
// come from an in-memory cache; a backend persists a value only when a write
// changes it, so storing the same value every frame costs a comparison.
// A read whose key was never stored, or was stored with another type, returns
// the caller's default. A backend may refuse values it cannot keep; the key
// then keeps its last value.
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace hl {

class PrefStore {
 public:
  using Value = std::variant<int, float, std::string>;
  virtual ~PrefStore() = default;

  int GetInt(std::string_view key, int def) const;
  float GetFloat(std::string_view key, float def) const;
  std::string GetString(std::string_view key, std::string_view def) const;
  bool HasKey(std::string_view key) const;

  void SetInt(std::string_view key, int v) { Set(key, Value(v)); }
  void SetFloat(std::string_view key, float v) { Set(key, Value(v)); }
  void SetString(std::string_view key, std::string_view v) { Set(key, Value(std::string(v))); }

  const std::map<std::string, Value, std::less<>>& values() const { return values_; }
  int writes() const { return writes_; }

 protected:
  // Called once per changed value; the in-memory store keeps nothing beyond
  // the process.
  virtual void Persist(const std::string& key, const Value& v) {}
  // Whether `v` may be stored at all; the in-memory store takes anything.
  virtual bool Accepts(const Value& v) const { return true; }
  std::map<std::string, Value, std::less<>> values_;

 private:
  void Set(std::string_view key, Value v);
  int writes_ = 0;
};

}  // namespace hl
