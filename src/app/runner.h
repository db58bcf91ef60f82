#pragma once
// A run of the game as the flags describe it, shared by the headless loop and
// the window: everything it needs is opened and checked before the first
// frame, then the same before- and after-frame steps feed the input script
// and write the dumps.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "engine/data_dir.h"
#include "engine/dump.h"
#include "engine/input_script.h"
#include "engine/prefs_sqlite.h"
#include "engine/result.h"
#include "engine/settings.h"

namespace hl {

class Engine;

class Session {
 public:
  // Checks the scene, reads the input script and checks the outputs against
  // every file the run reads or keeps; only then prepares the data folder,
  // opens the preferences and creates the dump file, so that a refused run
  // writes nothing.
  static Result<std::unique_ptr<Session>> Open(const AppOptions& options);

  // Binds the preferences, stores the --set-pref values and loads the scene.
  void Start(Engine& engine);
  // Applies the input script's commands that are due.
  void BeforeFrame(Engine& engine);
  // Writes the dumps that are due.
  void AfterFrame(Engine& engine);
  // The run has reached its end: its time is up, the match finished (with
  // --until-finished), the game quit, or a dump could not be written.
  bool ShouldStop(const Engine& engine) const;
  // Writes the closing dump, reports what did not happen and returns the exit code.
  int Finish(Engine& engine);

  const AppOptions& options() const { return options_; }
  SqlitePrefStore& prefs() { return *prefs_; }
  // Where warnings and failures go; stderr unless replaced.
  std::function<void(const std::string&)> report;

 private:
  explicit Session(const AppOptions& options) : options_(options) {}
  void CheckDumps(Engine& engine);
  void WriteDump(Engine& engine);

  AppOptions options_;
  Settings settings_;                // assets/settings.json with the flags' overrides
  std::optional<DataDirLock> lock_;  // before the store: released after it closes
  std::unique_ptr<SqlitePrefStore> prefs_;
  std::filesystem::path dataDir_;
  std::optional<InputScript> input_;
  std::optional<DumpFile> dump_;
  size_t nextMark_ = 0;
  double nextEvery_ = 1;  // the next --dump-every mark, in periods
  bool failed_ = false;
  std::string reportedWriteError_;
};

// Runs frames of the fixed frame time until the session says stop.
int RunHeadless(Engine& engine, Session& session);

}  // namespace hl
