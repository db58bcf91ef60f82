#pragma once
// Reading authored JSON (panels, the arena, the catalogues, settings).
//
// ParseJson parses without exceptions and no deeper than kMaxJsonDepth, so
// no file can overflow the stack of whoever walks or copies the tree; a
// fault is one line (the caller names the file).
//
// JsonReader reads one optional member into its field at a time, leaving the
// field as it was when the member is absent; every number is checked
// against the range its field allows where it is read (a float beyond it,
// or an int that would wrap, is a fault, never a silent clamp). The first
// fault is kept as one line naming the file, the place in it and what was
// expected. Unknown keys are faults too, so a misspelt setting is reported
// instead of ignored.
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>

#include "engine/math.h"
#include "engine/result.h"

namespace hl {

// Deeper than any file the game authors; deep enough for any it could.
inline constexpr int kMaxJsonDepth = 64;

Result<nlohmann::json> ParseJson(std::string_view text, int maxDepth = kMaxJsonDepth);
Result<nlohmann::ordered_json> ParseOrderedJson(std::string_view text,
                                                int maxDepth = kMaxJsonDepth);

// The values a number may take, both ends included.
struct Range {
  double min, max;
};

// A colour as authored data writes it: "#rrggbb", "#rrggbbaa" or [r, g, b, a]
// with each part from 0 to 1.
Result<Color> ParseColor(const nlohmann::json& v);

// Where a value sits in its file ("/children/2 (Shop)/children/0"): a chain
// of steps up to the root, spelt out only when a fault names it, so a deep
// tree never copies its path at every level. A Place refers to its parent
// and its text: it lives no longer than the call that made it.
class Place {
 public:
  Place(const char* text) : text_(text) {}
  Place(const std::string& text) : text_(text) {}
  // `prefix`, `index` and `suffix` ("/children/3", "[3]").
  Place(const Place& parent, std::string_view prefix, size_t index, std::string_view suffix = {})
      : parent_(&parent), text_(prefix), suffix_(suffix), index_(static_cast<long long>(index)) {}
  // The widget's or solid's name in brackets (" (Shop)").
  static Place Named(const Place& parent, std::string_view name) {
    Place p(parent, name, 0);
    p.index_ = -1;
    p.named_ = true;
    return p;
  }
  std::string str() const;

 private:
  const Place* parent_ = nullptr;
  std::string_view text_, suffix_;
  long long index_ = -1;
  bool named_ = false;
};

class JsonReader {
 public:
  using json = nlohmann::json;
  explicit JsonReader(std::string_view source) : source_(source) {}

  // Records the first fault; always false, so a check can end with it.
  bool Fail(const Place& where, std::string what);
  bool failed() const { return !what_.empty(); }
  // "source: where: what", or empty while nothing failed.
  std::string error() const;

  // `obj` is an object whose keys are all among `known`.
  bool Keys(const json& obj, const Place& where, std::initializer_list<std::string_view> known);
  bool Number(const json& obj, const char* key, float& out, const Place& where, Range range);
  bool Int(const json& obj, const char* key, int& out, const Place& where, Range range);
  bool Bool(const json& obj, const char* key, bool& out, const Place& where);
  bool String(const json& obj, const char* key, std::string& out, const Place& where);
  bool Vec(const json& obj, const char* key, Vec2& out, const Place& where, Range range);
  bool Vec(const json& obj, const char* key, Vec3& out, const Place& where, Range range);
  bool ColorOf(const json& obj, const char* key, Color& out, const Place& where);

  // One of a set of names, each standing for a value.
  template <class E>
  bool Choice(const json& obj, const char* key, E& out,
              std::initializer_list<std::pair<std::string_view, E>> options, const Place& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    std::string names;
    for (const auto& [n, e] : options) {
      if (it->is_string() && it->template get_ref<const std::string&>() == n) {
        out = e;
        return true;
      }
      names += (names.empty() ? "" : ", ") + std::string(n);
    }
    return Fail(where, std::string("\"") + key + "\" must be one of " + names);
  }

  // Whether `v` is a number within `range`; a float as it will be stored.
  static bool InRange(const json& v, Range range);
  static std::string RangeText(Range range);

 private:
  std::string source_;
  std::string where_, what_;
};

}  // namespace hl
