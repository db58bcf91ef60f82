#pragma once
// Numbers as the labels show them: the shortest text that reads back as the
// same value, so a whole float shows no decimals (3, not 3.0).
#include <string>

namespace hl {

std::string FloatText(float v);
std::string IntText(int v);

}  // namespace hl
