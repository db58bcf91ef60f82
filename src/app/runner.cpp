#include "app/runner.h"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/output_checks.h"
#include "engine/assets.h"
#include "engine/data_dir.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/nav/nav_mesh.h"
#include "engine/synth.h"
#include "engine/ui/ui.h"
#include "game/shop/list_model_button.h"
#include "game/shop/purchase.h"
#include "scenes/scenes.h"

namespace hl {

namespace {

std::string SceneNames() {
  std::string out;
  for (const SceneInfo& s : SceneList()) {
    if (!out.empty()) out += ", ";
    out += std::to_string(s.index) + " " + std::string(s.name);
  }
  return out;
}

// The store reads only the game's keys, each with its own type.
bool IsGameKey(std::string_view key, const PrefStore::Value& v) {
  const PrefKey* k = FindPrefKey(key);
  if (!k) return false;
  switch (k->type) {
    case PrefType::Int:
      return std::holds_alternative<int>(v);
    case PrefType::Float:
      return std::holds_alternative<float>(v);
    case PrefType::String:
      return std::holds_alternative<std::string>(v);
  }
  return false;
}

// Fault injection for the whole-run tests: HOOKLINE_KILL_PURCHASE_AFTER
// names a purchase's write (charged, owned, cleared) after which the process
// kills itself, as a crash or a power cut at that moment would.
void InstallPurchaseKill() {
  const char* at = std::getenv("HOOKLINE_KILL_PURCHASE_AFTER");
  if (!at || !*at) return;
  const std::string step = at;
  SetPurchaseStop([step](PurchaseStep s) {
    if (step == PurchaseStepName(s)) std::raise(SIGKILL);
    return true;
  });
}

std::string Seconds(double t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", t);
  return buf;
}

}  // namespace

Result<std::unique_ptr<Session>> Session::Open(const AppOptions& options) {
  std::unique_ptr<Session> s(new Session(options));
  // A headless run plays its sounds to nobody: their lengths are enough.
  if (options.headless) synth::Silence();
  s->report = [](const std::string& line) { LogWarning(line); };

  if (!FindScene(options.scene))
    return Error{"there is no scene " + std::to_string(options.scene) +
                 "; use --scene with one of " + SceneNames()};
  if (Result<void> r = assets::LoadSettings(s->settings_); !r) return Error{r.error()};
  for (const auto& [key, value] : options.settings)
    if (Result<void> r = s->settings_.Override(key, value); !r) return Error{r.error()};
  if (!options.inputFile.empty()) {
    Result<InputScript> script = InputScript::Load(options.inputFile);
    if (!script) return Error{script.error()};
    s->input_ = std::move(*script);
  }
  Result<std::filesystem::path> chosen = ChooseDataDir(options.dataDir);
  if (!chosen) return Error{chosen.error()};

  // Every check that can refuse the run comes before the first write: the
  // data folder, a fresh database and the dump file are made only after.
  const std::filesystem::path dir = std::filesystem::absolute(*chosen);
  const std::string store = (dir / SqlitePrefStore::kFileName).string();
  std::vector<RunFile> taken = {
      {store, "the preferences database"},
      {store + "-wal", "the preferences database's log"},
      {store + "-shm", "the preferences database's index"},
      {dir / kOwnershipFileName, "the file of owned skins"},
      {assets::Root(), "the game's assets folder", true},
  };
  if (!options.inputFile.empty()) taken.push_back({options.inputFile, "the --input script"});
  if (!options.dumpFile.empty()) {
    if (Result<void> r = CheckOutput("--dump", options.dumpFile, taken); !r)
      return Error{r.error()};
    taken.push_back({options.dumpFile, "the --dump file"});
  }
  if (!options.screenshotPath.empty())
    if (Result<void> r = CheckOutput("--screenshot", options.screenshotPath, taken); !r)
      return Error{r.error()};

  // The game's own files are the folder's own: a link would be followed out of it.
  for (const std::filesystem::path& p : {dir / kOwnershipFileName}) {
    std::error_code ec;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(p, ec)))
      return Error{Quoted(p.string()) +
                   " is a symbolic link; the game keeps its files in the data folder itself: "
                   "move the link away"};
  }

  // The bake's cache is outside the data folder, and only a cache: a
  // folder that cannot be used costs a bake, never the run.
  NavMesh::UseCacheFolder(options.noCache ? std::filesystem::path{} : ChooseCacheDir());
  Result<std::filesystem::path> prepared = PrepareDataDir(dir, DataDirSource(options.dataDir));
  if (!prepared) return Error{prepared.error()};
  Result<DataDirLock> lock = DataDirLock::Take(*prepared);
  if (!lock) return Error{lock.error()};
  s->lock_ = std::move(*lock);
  // Left by runs killed mid-write; no other copy is writing now.
  RemoveStaleTemporaries(*prepared, {kOwnershipFileName});
  Result<std::unique_ptr<SqlitePrefStore>> prefs =
      SqlitePrefStore::Open(*prepared / SqlitePrefStore::kFileName, IsGameKey,
                            SqlitePrefStore::kMaxFileBytes, !options.scratchDataDir);
  if (!prefs) return Error{prefs.error()};
  s->prefs_ = std::move(*prefs);
  s->dataDir_ = *prepared;
  if (!options.dumpFile.empty()) {
    Result<DumpFile> dump = DumpFile::Open(options.dumpFile);
    if (!dump) return Error{dump.error()};
    s->dump_ = std::move(*dump);
  }
  return s;
}

void Session::Start(Engine& engine) {
  engine.settings = settings_;
  engine.headless = options_.headless;
  if (!prefs_->loadWarning().empty()) report(prefs_->loadWarning());
  engine.SetPrefs(prefs_.get());
  engine.dataDir = dataDir_;
  // A purchase a killed run left half done is finished before anything reads
  // the owned skins.
  if (std::string line = FinishPendingPurchase(engine.gameStore(), dataDir_); !line.empty())
    report(line);
  InstallPurchaseKill();
  for (const PrefAssignment& a : options_.prefs) StorePref(*prefs_, a);
  engine.logSink = [](const std::string& line) { LogLine(line); };
  ui::Install(engine);
  RegisterScenes(engine);
  engine.LoadScene(options_.scene);
  // A mark at 0 means the scene as loaded, before any frame.
  CheckDumps(engine);
}

void Session::BeforeFrame(Engine& engine) {
  if (input_) input_->ApplyDue(engine, engine.time.realTime, report);
}

void Session::AfterFrame(Engine& engine) {
  CheckDumps(engine);
  // A write that failed is said when it fails, not only at the end: the
  // value is kept in memory and tried again with the next write.
  const std::string& error = prefs_->writeError();
  if (error != reportedWriteError_) {
    if (!error.empty()) report("warning: " + error + "; kept for now and tried again");
    reportedWriteError_ = error;
  }
}

void Session::CheckDumps(Engine& engine) {
  if (!dump_ || failed_) return;
  const double t = engine.time.realTime + Time::kMarkSlack;
  bool due = false;
  while (nextMark_ < options_.dumpAt.size() && options_.dumpAt[nextMark_] <= t) {
    due = true;
    ++nextMark_;
  }
  if (options_.dumpEvery > 0 && nextEvery_ * options_.dumpEvery <= t) {
    due = true;
    // One line per frame however many periods it spans. Kept a double: with
    // a tiny period the count is far beyond any integer type.
    nextEvery_ = std::floor(t / options_.dumpEvery) + 1;
  }
  if (due) WriteDump(engine);
}

void Session::WriteDump(Engine& engine) {
  if (Result<void> r = dump_->Write(engine); !r) {
    report(r.error());
    failed_ = true;
  }
}

bool Session::ShouldStop(const Engine& engine) const {
  // Real time, so a paused game still reaches the run's limits.
  const double t = engine.time.realTime + Time::kMarkSlack;
  if (failed_ || engine.quitRequested() || !engine.setupError().empty()) return true;
  if (options_.seconds >= 0 && t >= options_.seconds) return true;
  if (options_.untilFinished && (engine.finished() || t >= kUntilFinishedCap)) return true;
  return false;
}

int Session::Finish(Engine& engine) {
  if (!engine.setupError().empty()) {
    report(engine.setupError());
    return 2;
  }
  if (!failed_ && options_.dumpAtEnd()) WriteDump(engine);
  if (failed_) return 1;
  for (size_t i = nextMark_; i < options_.dumpAt.size(); ++i)
    report("warning: --dump-at " + Seconds(options_.dumpAt[i]) +
           " was never reached; the run stopped at " + Seconds(engine.time.realTime) + " s");
  int code = 0;
  if (options_.untilFinished && engine.finished() && !engine.finishedSummary().empty())
    std::printf("%s\n", engine.finishedSummary().c_str());
  if (options_.untilFinished && !engine.finished() && !engine.quitRequested()) {
    report("the run did not finish within " + Seconds(kUntilFinishedCap) +
           " s of game time; check the scene ends its match, or use --seconds");
    code = 1;
  }
  if (!prefs_->Flush()) {
    report(prefs_->writeError());
    code = 1;
  }
  return code;
}

int RunHeadless(Engine& engine, Session& session) {
  const float dt = static_cast<float>(session.options().frameTime);
  while (!session.ShouldStop(engine)) {
    session.BeforeFrame(engine);
    engine.Frame(dt);
    session.AfterFrame(engine);
  }
  return session.Finish(engine);
}

}  // namespace hl
