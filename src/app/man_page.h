#pragma once
// hookline(6), written from the same flags table as --help so the two never
// drift apart. The build makes it with the hookline_man tool.
#include <string>
#include <string_view>

namespace hl {

std::string ManPage(std::string_view version);

}  // namespace hl
