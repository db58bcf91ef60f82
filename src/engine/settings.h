#pragma once
// Settings: the game's configuration that is not a stored preference (ad unit
// names and the ad provider's behaviour, the community page, which follow
// camera the match uses, the autopilot). Read from assets/settings.json, then
// overridden by flags; every key a flag may set must exist in the file, so a
// misspelt key is refused rather than silently ignored.
#include <map>
#include <string>
#include <string_view>

#include "engine/result.h"

namespace hl {

class Settings {
 public:
  // Known keys only; an unknown one is an error naming the known ones.
  Result<void> Override(std::string_view key, std::string value);
  // Adds or replaces a key (the file loader, tests).
  void Set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }

  bool Has(std::string_view key) const { return values_.find(key) != values_.end(); }
  std::string Get(std::string_view key, std::string_view fallback = "") const;
  // "1", "true", "yes" and "on" are true; "0", "false", "no", "off" and "" false.
  bool GetBool(std::string_view key, bool fallback = false) const;
  // The value as a number, or the fallback if it is missing or not a number.
  double GetNumber(std::string_view key, double fallback) const;

  const std::map<std::string, std::string, std::less<>>& values() const { return values_; }

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace hl
