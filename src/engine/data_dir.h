#pragma once
// The data folder: where the game keeps what outlives a run (preferences, the
// skins it owns). Chosen by the --data-dir flag, else $XDG_DATA_HOME/hookline,
// else ~/.local/share/hookline.
#include <filesystem>
#include <string_view>

#include "engine/result.h"

namespace hl {

// `flag` is the --data-dir value, empty when not given. A relative or empty
// XDG_DATA_HOME is ignored, as the XDG base directory rules ask.
Result<std::filesystem::path> ChooseDataDir(std::string_view flag, const char* xdgDataHome,
                                            const char* home);
// The same, reading XDG_DATA_HOME and HOME from the environment.
Result<std::filesystem::path> ChooseDataDir(std::string_view flag);
// What chose the folder, for messages: "--data-dir", "$XDG_DATA_HOME" or "$HOME".
const char* DataDirSource(std::string_view flag, const char* xdgDataHome);
const char* DataDirSource(std::string_view flag);

// Creates the folder (and its parents) when missing and proves that a file
// can be written there; returns its absolute path. `chosenBy` (as
// DataDirSource says it) goes into the message when the folder is unusable.
Result<std::filesystem::path> PrepareDataDir(const std::filesystem::path& dir,
                                             std::string_view chosenBy = "--data-dir");

}  // namespace hl
