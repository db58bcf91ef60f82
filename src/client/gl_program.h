#pragma once
// Shader programs from GLSL bodies: the version line (desktop 3.30 core or
// ES 3.00) is put in front, so one body serves both.
#include <string>

namespace hl {

// The program's name, or 0 with the compiler's or linker's message in error.
unsigned LinkProgram(const char* vertexBody, const char* fragmentBody, std::string& error);

}  // namespace hl
