// Cost of storing a preference in the SQLite store: the menu stores two keys
// on every frame, nearly always unchanged.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/prefs_sqlite.h"

namespace {

// Times the store's setters on a database in a fresh temporary folder, once with values that stay
// the same and once with a value that grows on each pass. Both benchmarks hold the store in a
// local that deletes the folder on the way out, and ask the store after the loop whether it
// behaved as the measurement assumes.
struct TempStore {
  std::filesystem::path dir;
  std::unique_ptr<hl::SqlitePrefStore> store;
  TempStore() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "hl-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data())) dir = tmpl;
    auto r = hl::SqlitePrefStore::Open(dir / hl::SqlitePrefStore::kFileName);
    if (r) store = std::move(*r);
  }
  ~TempStore() {
    // Closes the store before its folder goes; left to member destruction, it would close only
    // after this body.
    store.reset();
    std::filesystem::remove_all(dir);
  }
};

void BM_StoreUnchangedPref(benchmark::State& state) {
  TempStore t;
  if (!t.store) return state.SkipWithError("cannot open a store in the temporary folder");
  t.store->SetString("Name", "Player One");
  t.store->SetFloat("SoundValue", 0.5f);
  for (auto _ : state) {
    t.store->SetString("Name", "Player One");
    t.store->SetFloat("SoundValue", 0.5f);
  }
  state.SetItemsProcessed(state.iterations() * 2);
  // The two writes are the first store of each key, before the loop.
  if (t.store->writes() != 2) state.SkipWithError("an unchanged value was written");
}
BENCHMARK(BM_StoreUnchangedPref);

void BM_StoreChangedPref(benchmark::State& state) {
  TempStore t;
  if (!t.store) return state.SkipWithError("cannot open a store in the temporary folder");
  float v = 0;
  for (auto _ : state) t.store->SetFloat("SoundValue", v += 1);
  state.SetItemsProcessed(state.iterations());
  if (t.store->hasUnsaved()) state.SkipWithError(t.store->writeError().c_str());
}
BENCHMARK(BM_StoreChangedPref);

}  // namespace
