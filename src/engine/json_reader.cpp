/*
 * Parses JSON text under a depth limit, then reads members out of the tree with type and range
 * checks. ParseJson and ParseOrderedJson share one template, which scans the text a second time
 * only on failure, to locate the fault. JsonReader's member readers return true for an absent or
 * good member and false through Fail, which keeps the first message, so a caller can chain them
 * and ask error() once at the end. The numeric ones share InRange for their limits.
 */
#include "engine/json_reader.h"

#include <cmath>
#include <cstdio>

namespace hl {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Quoted(const char* key) {
  return std::string("\"") + key + "\"";
}

// Finds what made a parse fail, and where, without building anything.
template <class J>
struct FaultFinder : nlohmann::json_sax<J> {
  using typename nlohmann::json_sax<J>::number_integer_t;
  using typename nlohmann::json_sax<J>::number_unsigned_t;
  using typename nlohmann::json_sax<J>::number_float_t;
  using typename nlohmann::json_sax<J>::string_t;
  using typename nlohmann::json_sax<J>::binary_t;
  size_t byte = 0;
  bool overflow = false;
  bool found = false;
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& ex) override {
    found = true;
    byte = position;
    overflow = ex.id == 406;  // a number beyond a double
    return false;
  }
};

template <class J>
Result<J> Parse(std::string_view text, int maxDepth) {
  bool tooDeep = false;
  // Returning false drops the value: nothing deeper is ever kept.
  auto limit = [&](int depth, nlohmann::detail::parse_event_t, J&) {
    if (depth > maxDepth) tooDeep = true;
    return depth <= maxDepth;
  };
  J doc = J::parse(text.begin(), text.end(), limit, /*allow_exceptions=*/false);
  // Comes before the validity check, since a document with its deep parts dropped could otherwise
  // pass as a good one.
  if (tooDeep)
    return Error{"is nested deeper than " + std::to_string(maxDepth) + " levels; it is damaged"};
  if (!doc.is_discarded()) return doc;
  if (text.empty()) return Error{"is empty"};
  FaultFinder<J> finder;
  // The final true is strict mode: text after the end of the value is a fault as well.
  J::sax_parse(text.begin(), text.end(), &finder, nlohmann::detail::input_format_t::json, true);
  if (finder.overflow)
    return Error{"holds a number too large for any value (near byte " +
                 std::to_string(finder.byte) + ")"};
  return Error{"is not valid JSON (near byte " + std::to_string(finder.byte) + ")"};
}

}  // namespace

Result<nlohmann::json> ParseJson(std::string_view text, int maxDepth) {
  return Parse<nlohmann::json>(text, maxDepth);
}

Result<nlohmann::ordered_json> ParseOrderedJson(std::string_view text, int maxDepth) {
  return Parse<nlohmann::ordered_json>(text, maxDepth);
}

bool JsonReader::InRange(const json& v, Range range) {
  // Unsigned goes first because is_number_integer holds for it too: 18446744073709551615 read as
  // signed would become -1 and could pass a range.
  if (v.is_number_unsigned()) {
    const auto d = static_cast<double>(v.get<json::number_unsigned_t>());
    return d >= range.min && d <= range.max;
  }
  if (v.is_number_integer()) {
    const auto i = v.get<json::number_integer_t>();
    return static_cast<double>(i) >= range.min && static_cast<double>(i) <= range.max;
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    return std::isfinite(d) && d >= range.min && d <= range.max;
  }
  // Anything that is not a number ends here, which ParseColor relies on for array parts.
  return false;
}

std::string JsonReader::RangeText(Range range) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "from %g to %g", range.min, range.max);
  return buf;
}

Result<Color> ParseColor(const nlohmann::json& v) {
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    // Both lengths leave an even count of digits after the '#', so s[i + 1] stays inside the
    // string.
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      float parts[4] = {1, 1, 1, 1};
      for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return Error{"\"" + s + "\" is not a #rrggbb colour"};
        // For "#ff8000": ff is 15 * 16 + 15 = 255, giving 1; 80 is 128, giving about 0.502; 00
        // gives 0.
        parts[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      return Color(parts[0], parts[1], parts[2], parts[3]);
    }
    return Error{"\"" + s + "\" is not a #rrggbb or #rrggbbaa colour"};
  }
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    float parts[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size(); ++i) {
      if (!JsonReader::InRange(v[i], {0, 1})) return Error{"colour parts must be numbers 0..1"};
      parts[i] = v[i].get<float>();
    }
    return Color(parts[0], parts[1], parts[2], parts[3]);
  }
  return Error{"a colour is \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]"};
}

// Walks up to the root and joins the steps on the way back: "/children/" with index 2, then the
// name Shop, gives "/children/2 (Shop)". A named step has index -1, so no number follows it.
std::string Place::str() const {
  std::string own = named_ ? " (" + std::string(text_) + ")" : std::string(text_);
  if (index_ >= 0) own += std::to_string(index_);
  own += suffix_;
  return parent_ ? parent_->str() + own : own;
}

bool JsonReader::Fail(const Place& where, std::string what) {
  // Later faults are ignored. The path is spelt out now because a Place refers to its parents,
  // which may be gone by the time error() is called. `what` must not be empty, since failed()
  // tests just that.
  if (what_.empty()) {
    where_ = where.str();
    what_ = std::move(what);
  }
  return false;
}

std::string JsonReader::error() const {
  // Names and values from the file are shown escaped: the fault stays one line.
  return failed() ? Printable(source_ + ": " + where_ + ": " + what_) : std::string();
}

bool JsonReader::Keys(const json& obj, const Place& where,
                      std::initializer_list<std::string_view> known) {
  if (!obj.is_object()) return Fail(where, "must be a JSON object");
  // Looks for strangers only: a known key that is missing is no fault.
  for (const auto& [key, value] : obj.items()) {
    bool ok = false;
    for (std::string_view k : known) ok = ok || key == k;
    if (!ok) return Fail(where, "unknown key \"" + key + "\"");
  }
  return true;
}

// `out` is written last, so a fault leaves it as it was; the readers below do the same. A member
// set to null is present and fails the type check. On a non-object find gives end(), which reads
// as absent; Keys is what refuses one.
bool JsonReader::Number(const json& obj, const char* key, float& out, const Place& where,
                        Range range) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  if (!it->is_number()) return Fail(where, Quoted(key) + " must be a number");
  if (!InRange(*it, range)) return Fail(where, Quoted(key) + " must be " + RangeText(range));
  out = it->get<float>();
  return true;
}

bool JsonReader::Int(const json& obj, const char* key, int& out, const Place& where, Range range) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  // True for signed and unsigned integers but not for 3.0, which is refused though its value is
  // whole.
  if (!it->is_number_integer()) return Fail(where, Quoted(key) + " must be a whole number");
  if (!InRange(*it, range))
    return Fail(where, Quoted(key) + " must be a whole number " + RangeText(range));
  // The range is the sole guard of this cast, so callers must give one that fits in an int.
  out = static_cast<int>(it->get<json::number_integer_t>());
  return true;
}

bool JsonReader::Bool(const json& obj, const char* key, bool& out, const Place& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  if (!it->is_boolean()) return Fail(where, Quoted(key) + " must be true or false");
  out = it->get<bool>();
  return true;
}

bool JsonReader::String(const json& obj, const char* key, std::string& out, const Place& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  if (!it->is_string()) return Fail(where, Quoted(key) + " must be a string");
  out = it->get<std::string>();
  return true;
}

bool JsonReader::Vec(const json& obj, const char* key, Vec2& out, const Place& where, Range range) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  // The size is tested before the elements are touched: operator[] on a const array does not check
  // its index.
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
    return Fail(where, Quoted(key) + " must be [x, y]");
  if (!InRange((*it)[0], range) || !InRange((*it)[1], range))
    return Fail(where, Quoted(key) + " must be [x, y], each " + RangeText(range));
  out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
  return true;
}

bool JsonReader::Vec(const json& obj, const char* key, Vec3& out, const Place& where, Range range) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  if (!it->is_array() || it->size() != 3) return Fail(where, Quoted(key) + " must be [x, y, z]");
  // Elements are checked one by one and `out` is set after the loop, so a bad z cannot leave a
  // half-written vector.
  for (const json& n : *it) {
    if (!n.is_number()) return Fail(where, Quoted(key) + " must be [x, y, z]");
    if (!InRange(n, range))
      return Fail(where, Quoted(key) + " must be [x, y, z], each " + RangeText(range));
  }
  out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
  return true;
}

bool JsonReader::ColorOf(const json& obj, const char* key, Color& out, const Place& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  Result<Color> c = ParseColor(*it);
  // ParseColor knows neither key nor place, so its message gets both here.
  if (!c) return Fail(where, Quoted(key) + ": " + c.error());
  out = *c;
  return true;
}

}  // namespace hl
