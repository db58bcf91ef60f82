// The menu's costs: one frame of the whole menu scene (it stores the name
// and the volume on every frame, nearly always unchanged) over the SQLite
// store, one read of the ownership file, and one atomic write of it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/atomic_file.h"
#include "engine/engine.h"
#include "engine/prefs_sqlite.h"
#include "engine/ui/ui.h"
#include "game/shop/list_model_button.h"
#include "scenes/scenes.h"

namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path dir;
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "hl-menubench-XXXXXX").string();
    if (mkdtemp(tmpl.data())) dir = tmpl;
  }
  ~TempDir() { fs::remove_all(dir); }
};

void BM_MenuFrame(benchmark::State& state) {
  TempDir t;
  auto store = hl::SqlitePrefStore::Open(t.dir / hl::SqlitePrefStore::kFileName);
  if (!store) return state.SkipWithError(store.error().c_str());
  hl::Engine engine(1);
  engine.SetPrefs(store->get());
  engine.dataDir = t.dir;
  hl::ui::Install(engine);
  engine.RegisterScene(0, hl::BuildMenuScene);
  engine.LoadScene(0);
  if (!engine.setupError().empty()) return state.SkipWithError(engine.setupError().c_str());
  engine.Frame(1.0f / 60);
  const int writes = (*store)->writes();
  for (auto _ : state) engine.Frame(1.0f / 60);
  // The name and the volume are stored every frame; unchanged, neither writes.
  if ((*store)->writes() != writes) state.SkipWithError("an unchanged preference was written");
  engine.SetPrefs(nullptr);
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

void BM_OwnershipFileRead(benchmark::State& state) {
  TempDir t;
  const fs::path file = t.dir / hl::kOwnershipFileName;
  if (!hl::WriteFileAtomic(file, hl::ListModelButton::FirstOwned(4, 4).ToJson()))
    return state.SkipWithError("cannot write the file");
  for (auto _ : state) {
    hl::FileRead r = hl::ReadWholeFile(file, 1u << 20);
    auto record = hl::ListModelButton::FromJson(r.text);
    benchmark::DoNotOptimize(record);
  }
}
BENCHMARK(BM_OwnershipFileRead)->Unit(benchmark::kMicrosecond);

void BM_OwnershipFileAtomicWrite(benchmark::State& state) {
  TempDir t;
  const fs::path file = t.dir / hl::kOwnershipFileName;
  const hl::ListModelButton record = hl::ListModelButton::FirstOwned(4, 4);
  for (auto _ : state) {
    if (!hl::WriteFileAtomic(file, record.ToJson())) return state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_OwnershipFileAtomicWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
