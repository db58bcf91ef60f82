#pragma once
// State dumps: one JSON line per call describing the running game, for tests
// and QA to compare and search. Layout, keys in this order:
//   {"t": game time (s, 4 decimals), "frame": frames run, "scene": index|null,
//    "prefs": {key: value, ...} (stored preferences, keys sorted),
//    "objects": [{"name", "tag", "active" (its own flag), "layer",
//                 "position": [x,y,z] (world), "rotation": [x,y,z,w] (world,
//                 unit quaternion), "scale": [x,y,z] (local), "parent": name|null,
//                 "components": [{"type", "enabled", ...DumpFields}]}]}
// Objects come in scene creation order, components in the order added.
// Floats are rounded to 6 significant digits (doubles to 9) so that a dump
// does not show float noise; -0 is written 0 and NaN or infinity null. The
// same run therefore gives the same bytes.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/result.h"

namespace hl {

class Engine;

// The dump of the engine's current state, without a line end.
std::string DumpState(Engine& engine);

// A dump file written line by line as the run goes.
class DumpFile {
 public:
  // Creates or empties the file.
  static Result<DumpFile> Open(const std::filesystem::path& file);
  Result<void> Write(Engine& engine);
  const std::filesystem::path& path() const { return path_; }
  int lines() const { return lines_; }

 private:
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::filesystem::path path_;
  std::unique_ptr<std::FILE, Closer> file_;
  int lines_ = 0;
};

}  // namespace hl
