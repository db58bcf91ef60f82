#pragma once
// Writing the frame on screen to a PNG file.
#include <string>

#include "engine/result.h"

namespace hl {

// Whether a file can be written at `path`, checked before a run so that a
// bad path costs nothing; leaves no file behind that was not there before.
Result<void> CheckWritable(const std::string& path);

// Reads the current framebuffer (pixels) and writes it, top row first.
Result<void> WriteScreenshot(const std::string& path, int width, int height);

}  // namespace hl
