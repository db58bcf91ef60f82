/*
 * Printable's result also supplies the terminated string that %s needs and a string_view lacks.
 */
#include "engine/log.h"

#include <cstdio>

#include "engine/result.h"

namespace hl {

void LogWarning(std::string_view line) {
  std::fprintf(stderr, "hookline: %s\n", Printable(line).c_str());
}

void LogLine(std::string_view line) {
  std::printf("%s\n", Printable(line).c_str());
}

}  // namespace hl
