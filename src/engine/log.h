#pragma once
// The one way the game prints a line of its own. Everything is escaped with
// Printable first, so a name from outside (a file or folder name, a script
// word, a player's name, a library's message) cannot move the cursor,
// recolour the terminal or break the line.
#include <string_view>

namespace hl {

// A warning or error on stderr: "hookline: " and the line.
void LogWarning(std::string_view line);
// The game's own log (Engine::Log) on stdout, as it was said.
void LogLine(std::string_view line);

}  // namespace hl
