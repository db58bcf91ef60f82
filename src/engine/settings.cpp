/*
 * Keeps settings as text and converts them on each read, so an override made after the file's keys
 * are loaded shows in the next lookup.
 */
#include "engine/settings.h"

#include "engine/parse_number.h"

namespace hl {

Result<void> Settings::Override(std::string_view key, std::string value) {
  auto it = values_.find(key);
  // Nothing is inserted here, so the keys must be in place before overrides are applied.
  if (it == values_.end()) {
    std::string known;
    for (const auto& [k, v] : values_) known += (known.empty() ? "" : ", ") + k;
    return Error{"unknown setting '" + std::string(key) +
                 "'; known settings: " + (known.empty() ? "none" : known)};
  }
  it->second = std::move(value);
  return {};
}

std::string Settings::Get(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  // A key stored with empty text yields that empty text, not the fallback.
  return it == values_.end() ? std::string(fallback) : it->second;
}

bool Settings::GetBool(std::string_view key, bool fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const std::string& v = it->second;
  if (v == "1" || v == "true" || v == "yes" || v == "on") return true;
  if (v == "0" || v == "false" || v == "no" || v == "off" || v.empty()) return false;
  // Matching is exact, so "True" lands here and gives the fallback.
  return fallback;
}

double Settings::GetNumber(std::string_view key, double fallback) const {
  auto it = values_.find(key);
  double out = 0;
  if (it == values_.end() || !ParseNumber(it->second, out)) return fallback;
  return out;
}

}  // namespace hl
