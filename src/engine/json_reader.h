#pragma once
// Typed reading of authored JSON (panels, the arena): each call reads one
// optional member into its field, leaving the field as it was when the
// member is absent, and the first fault is kept as one line naming the file,
// the place in it and what was expected. Unknown keys are faults too, so a
// misspelt setting is reported instead of ignored.
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>

#include "engine/math.h"
#include "engine/result.h"

namespace hl {

// A colour as authored data writes it: "#rrggbb", "#rrggbbaa" or [r, g, b, a].
Result<Color> ParseColor(const nlohmann::json& v);

class JsonReader {
 public:
  using json = nlohmann::json;
  explicit JsonReader(std::string_view source) : source_(source) {}

  // Records the first fault; always false, so a check can end with it.
  bool Fail(const std::string& where, std::string what);
  bool failed() const { return !what_.empty(); }
  // "source: where: what", or empty while nothing failed.
  std::string error() const;

  // `obj` is an object whose keys are all among `known`.
  bool Keys(const json& obj, const std::string& where,
            std::initializer_list<std::string_view> known);
  bool Number(const json& obj, const char* key, float& out, const std::string& where);
  bool Int(const json& obj, const char* key, int& out, const std::string& where);
  bool Bool(const json& obj, const char* key, bool& out, const std::string& where);
  bool String(const json& obj, const char* key, std::string& out, const std::string& where);
  bool Vec(const json& obj, const char* key, Vec2& out, const std::string& where);
  bool Vec(const json& obj, const char* key, Vec3& out, const std::string& where);
  bool ColorOf(const json& obj, const char* key, Color& out, const std::string& where);

  // One of a set of names, each standing for a value.
  template <class E>
  bool Choice(const json& obj, const char* key, E& out,
              std::initializer_list<std::pair<std::string_view, E>> options,
              const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    std::string names;
    for (const auto& [n, e] : options) {
      if (it->is_string() && it->get<std::string>() == n) {
        out = e;
        return true;
      }
      names += (names.empty() ? "" : ", ") + std::string(n);
    }
    return Fail(where, std::string("\"") + key + "\" must be one of " + names);
  }

 private:
  std::string source_;
  std::string where_, what_;
};

}  // namespace hl
