#pragma once
// The game's data assets (arena, panels, catalogues, settings): JSON files
// under one folder: `$HOOKLINE_ASSETS` if set, else `../share/hookline`
// beside the program's folder where it is installed, else, for a program in
// the build folder, the source tree's assets/. Every file is read whole, must be
// a regular file of bounded size, and a fault is one line naming the file.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/result.h"

namespace hl {

class Settings;

namespace assets {

// Largest asset file read; bigger is a damaged or foreign file.
inline constexpr std::uintmax_t kMaxFileBytes = 4u << 20;

std::filesystem::path Root();
// For tests: read assets from another folder; an empty path restores the default.
void SetRoot(std::filesystem::path root);

// Reads and parses `relative` (e.g. "ui/hud.json") under the root.
Result<nlohmann::json> LoadJson(std::string_view relative);

// settings.json: one object of string, number or boolean values.
Result<void> LoadSettings(Settings& out);
// The same from a parsed document; `source` names it in a fault.
Result<void> ReadSettings(const nlohmann::json& doc, std::string_view source, Settings& out);

// Turns a JSON value into a setting's text ("1"/"0" for booleans).
std::string SettingText(const nlohmann::json& v);

}  // namespace assets
}  // namespace hl
