#pragma once
// Reads a dump file's text the way the tests look at it: one JSON object a
// line with the dump's keys in their order. Anything else is an error naming
// the line, never an exception, so a broken dump fails a test cleanly.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace hl::testing {

struct DumpLines {
  std::vector<nlohmann::json> lines;
  std::string error;  // empty when every line was a dump
};

// A key as JSON writes it with every character past ASCII escaped, and DEL
// too, so that one holding a line break or an escape sequence stays one
// printable line.
inline std::string Shown(const std::string& key) {
  std::string out;
  for (char c : nlohmann::json(key).dump(-1, ' ', true)) {
    if (c == '\x7f')
      out += "\\u007f";
    else
      out += c;
  }
  return out;
}

inline DumpLines ReadDumpLines(std::string_view text) {
  static constexpr const char* kKeys[] = {"t", "frame", "scene", "prefs", "objects"};
  DumpLines out;
  int number = 0;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    ++number;
    const std::string where = "line " + std::to_string(number) + ": ";
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      out.error = where + "not a JSON object";
      return out;
    }
    size_t i = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++i)
      if (i >= std::size(kKeys) || it.key() != kKeys[i]) {
        out.error = where + "unexpected key " + Shown(it.key());
        return out;
      }
    if (i != std::size(kKeys) || !j["t"].is_number() || !j["frame"].is_number_integer() ||
        !j["prefs"].is_object() || !j["objects"].is_array()) {
      out.error = where + "missing or mistyped keys";
      return out;
    }
    for (const auto& o : j["objects"])
      if (!o.is_object() || !o.contains("name") || !o["name"].is_string() ||
          !o.contains("components") || !o["components"].is_array()) {
        out.error = where + "an object without a name or components";
        return out;
      }
    out.lines.push_back(nlohmann::json::parse(j.dump()));
  }
  return out;
}

}  // namespace hl::testing
