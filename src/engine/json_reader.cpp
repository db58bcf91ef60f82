#include "engine/json_reader.h"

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

}  // namespace

Result<Color> ParseColor(const nlohmann::json& v) {
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      float parts[4] = {1, 1, 1, 1};
      for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return Error{"\"" + s + "\" is not a #rrggbb colour"};
        parts[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      return Color(parts[0], parts[1], parts[2], parts[3]);
    }
    return Error{"\"" + s + "\" is not a #rrggbb or #rrggbbaa colour"};
  }
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    float parts[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) return Error{"colour parts must be numbers 0..1"};
      parts[i] = Clamp01(v[i].get<float>());
    }
    return Color(parts[0], parts[1], parts[2], parts[3]);
  }
  return Error{"a colour is \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]"};
}

bool JsonReader::Fail(const std::string& where, std::string what) {
  if (what_.empty()) {
    where_ = where;
    what_ = std::move(what);
  }
  return false;
}

std::string JsonReader::error() const {
  return failed() ? source_ + ": " + where_ + ": " + what_ : std::string();
}

bool JsonReader::Keys(const json& obj, const std::string& where,
                      std::initializer_list<std::string_view> known) {
  if (!obj.is_object()) return Fail(where, "must be a JSON object");
  for (const auto& [key, value] : obj.items()) {
    bool ok = false;
    for (std::string_view k : known) ok = ok || key == k;
    if (!ok) return Fail(where, "unknown key \"" + key + "\"");
  }
  return true;
}

bool JsonReader::Number(const json& obj, const char* key, float& out, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  if (!it->is_number()) return Fail(where, Quoted(key) + " must be a number");
  out = it->get<float>();
  return true;
}

bool JsonReader::Int(const json& obj, const char* key, int& out, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  if (!it->is_number_integer()) return Fail(where, Quoted(key) + " must be a whole number");
  out = it->get<int>();
  return true;
}

bool JsonReader::Bool(const json& obj, const char* key, bool& out, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  if (!it->is_boolean()) return Fail(where, Quoted(key) + " must be true or false");
  out = it->get<bool>();
  return true;
}

bool JsonReader::String(const json& obj, const char* key, std::string& out,
                        const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  if (!it->is_string()) return Fail(where, Quoted(key) + " must be a string");
  out = it->get<std::string>();
  return true;
}

bool JsonReader::Vec(const json& obj, const char* key, Vec2& out, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
    return Fail(where, Quoted(key) + " must be [x, y]");
  out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
  return true;
}

bool JsonReader::Vec(const json& obj, const char* key, Vec3& out, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  if (!it->is_array() || it->size() != 3) return Fail(where, Quoted(key) + " must be [x, y, z]");
  for (const json& n : *it)
    if (!n.is_number()) return Fail(where, Quoted(key) + " must be [x, y, z]");
  out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
  return true;
}

bool JsonReader::ColorOf(const json& obj, const char* key, Color& out, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  Result<Color> c = ParseColor(*it);
  if (!c) return Fail(where, Quoted(key) + ": " + c.error());
  out = *c;
  return true;
}

}  // namespace hl
