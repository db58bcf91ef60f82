/*
 * Finds the assets folder, reads JSON files from it and turns settings.json into text values.
 * LoadJson asks Root() for the folder on each call, then checks kind and size before reading and
 * parsing. LoadSettings passes the parsed document to ReadSettings, which converts each value with
 * SettingText and stores it in the Settings. Failures travel back as an Error whose text names the
 * file. The folder given to SetRoot is shared state that later loads see.
 */
#include "engine/assets.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/json_reader.h"
#include "engine/result.h"
#include "engine/settings.h"

// A build's own program finds the source tree it was built from; an
// installed copy never does, wherever that tree is.
#ifndef HOOKLINE_SOURCE_ASSET_DIR
#define HOOKLINE_SOURCE_ASSET_DIR ""
#endif
#ifndef HOOKLINE_BUILD_DIR
#define HOOKLINE_BUILD_DIR ""
#endif

namespace hl::assets {

namespace {

// The static is built on first use, so SetRoot works even while other globals are still being set
// up.
std::filesystem::path& Override() {
  static std::filesystem::path root;
  return root;
}

// The running program's folder, as SDL_GetBasePath finds it on Linux; the
// rules below the client read no SDL.
std::filesystem::path ProgramDir() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

// Compares whole path components, so /a/build holds /a/build/bin but not /a/build2.
bool Inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  auto [end, rest] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return end == folder.end();
}

std::filesystem::path Found() {
  const std::filesystem::path program = ProgramDir();
  std::error_code ec;
  const std::filesystem::path installed =
      program.empty() ? std::filesystem::path()
                      : (program.parent_path() / "share" / "hookline").lexically_normal();
  if (!installed.empty() && std::filesystem::is_directory(installed, ec)) return installed;
  const std::filesystem::path build = HOOKLINE_BUILD_DIR;
  if (!build.empty() && !program.empty() && Inside(program, build))
    return HOOKLINE_SOURCE_ASSET_DIR;
  // The installed path is returned even though it is no folder, so that LoadJson's message can
  // show where it looked.
  return installed.empty() ? std::filesystem::path("assets") : installed;
}

}  // namespace

std::filesystem::path Root() {
  if (!Override().empty()) return Override();
  // An empty variable counts as unset. The variable is read on each call that gets this far, while
  // Found() runs once and its answer is kept.
  if (const char* env = std::getenv("HOOKLINE_ASSETS"); env && *env) return env;
  static const std::filesystem::path found = Found();
  return found;
}

void SetRoot(std::filesystem::path root) {
  Override() = std::move(root);
}

Result<nlohmann::json> LoadJson(std::string_view relative) {
  const std::filesystem::path path = Root() / std::filesystem::path(relative);
  const std::string shown = "assets/" + std::string(relative);
  std::error_code ec;
  auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status))
    return Error{shown + " is missing (looked in " + Quoted(Root().string()) +
                 "); set HOOKLINE_ASSETS to the game's assets folder"};
  if (!std::filesystem::is_regular_file(status)) return Error{shown + " is not a regular file"};
  // Checked before the file is opened, so an oversized one is turned away unread; exactly 4194304
  // bytes still passes.
  auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxFileBytes)
    return Error{shown + " is too large (" + std::to_string(size) + " bytes); it is damaged"};
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error{shown + " cannot be read; check its permissions"};
  std::ostringstream text;
  text << in.rdbuf();
  Result<nlohmann::json> doc = ParseJson(text.str());
  if (!doc) return Error{shown + " " + doc.error()};
  return doc;
}

std::string SettingText(const nlohmann::json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "1" : "0";
  // Must come before is_number(), which is also true for integers: as a double, 1234567 would be
  // written as 1.23457e+06.
  if (v.is_number_integer()) return std::to_string(v.get<long long>());
  if (v.is_number()) {
    std::ostringstream s;
    s << v.get<double>();
    return s.str();
  }
  return v.dump();
}

Result<void> LoadSettings(Settings& out) {
  Result<nlohmann::json> doc = LoadJson("settings.json");
  if (!doc) return Error{doc.error()};
  return ReadSettings(*doc, "assets/settings.json", out);
}

Result<void> ReadSettings(const nlohmann::json& doc, std::string_view source, Settings& out) {
  const std::string file(source);
  if (!doc.is_object()) return Error{file + " must hold one JSON object"};
  for (const auto& [key, value] : doc.items()) {
    // Keys met before a bad one have already been set in `out` when the error returns.
    if (value.is_object() || value.is_array() || value.is_null())
      return Error{file + ": \"" + Printable(key) + "\" must be a string, number or boolean"};
    out.Set(key, SettingText(value));
  }
  return {};
}

}  // namespace hl::assets
