#include "game/shop/json_builder.h"

#include <cstdio>
#include <system_error>

#include "engine/atomic_file.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "game/shop/controller_spawn_levels.h"
#include "game/shop/data_containers.h"

namespace hl {

namespace {

// Far beyond any record of a few dozen skins: a bigger file is not ours.
constexpr std::uintmax_t kMaxOwnershipBytes = 1u << 20;

}  // namespace

void JsonBuilder::OnStart() {
  LoadData();
}

void JsonBuilder::Warn(const std::string& line) {
  LogWarning(line);
}

std::filesystem::path JsonBuilder::SpareName() const {
  const std::filesystem::path file(PathButtonJsonHook);
  for (int i = 1;; ++i) {
    std::filesystem::path candidate = file;
    candidate += ".damaged-" + std::to_string(i);
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, ec))) return candidate;
  }
}

void JsonBuilder::KeepInMemoryOnly(const std::string& why) {
  unsavable_ = why;
  if (!why.empty()) Warn(why + "; owned skins are kept for this run only");
  LMF = std::make_shared<ListModelButton>(
      ListModelButton::FirstOwned(DataButtonHook.size(), DataButtonChein.size()));
}

// Writes the first-skin-owned record; false (after one line) if it cannot.
bool JsonBuilder::CreateFile(const std::string& context) {
  LMF = std::make_shared<ListModelButton>(
      ListModelButton::FirstOwned(DataButtonHook.size(), DataButtonChein.size()));
  Result<Written> w = WriteFileAtomic(PathButtonJsonHook, LMF->ToJson());
  if (!w) {
    KeepInMemoryOnly(context + w.error());
    return false;
  }
  if (!w->warning.empty()) Warn(w->warning);
  return true;
}

// A file that is not a record of ours: kept under a spare name, never
// deleted, and a fresh one takes its place.
void JsonBuilder::MoveAside(const std::string& fault) {
  const std::string what = PathButtonJsonHook + " " + fault;
  const std::filesystem::path spare = SpareName();
  std::error_code ec;
  std::filesystem::rename(PathButtonJsonHook, spare, ec);
  if (ec) {
    KeepInMemoryOnly(what + " and cannot be moved aside (" + ec.message() + ")");
    return;
  }
  movedAside_ = spare;
  const std::string moved = what + "; moved it to " + spare.string();
  if (CreateFile(moved + " but ")) Warn(moved + " and started a fresh one");
}

void JsonBuilder::LoadData() {
  unsavable_.clear();
  movedAside_.clear();
  const std::filesystem::path dir = engine().dataDir;
  PathButtonJsonHook = (dir / kOwnershipFileName).string();
  if (DataContainers* data = DataContainers::Instance()) {
    DataButtonHook = data->GetDataShopHook();
    DataButtonChein = data->GetDataShopChein();
  }

  if (dir.empty()) {
    KeepInMemoryOnly("");
    unsavable_ = "there is no data folder to keep owned skins in";
  } else {
    FileRead read = ReadWholeFile(PathButtonJsonHook, kMaxOwnershipBytes);
    // Created whole in one write: there is never an empty file to find later.
    if (read.status == ReadStatus::Missing && CreateFile(""))
      read = ReadWholeFile(PathButtonJsonHook, kMaxOwnershipBytes);
    if (read.status == ReadStatus::Failed) {
      // Not ours to replace: the default record serves this run.
      KeepInMemoryOnly(read.error);
    } else if (read.status == ReadStatus::Ok) {
      Result<ListModelButton> parsed = ListModelButton::FromJson(read.text);
      if (parsed)
        LMF = std::make_shared<ListModelButton>(std::move(*parsed));
      else
        MoveAside(parsed.error());
    }
  }
  // Skins added to a catalogue later are offered as not owned; the file
  // learns of them at the next save.
  LMF->CoverCatalogues(DataButtonHook.size(), DataButtonChein.size());
  if (ControllerSpawnLevels* shop = ControllerSpawnLevels::Instance()) shop->SetData(LMF);
}

Result<void> JsonBuilder::SetSaveButton(const ListModelButton& record) {
  if (!unsavable_.empty()) return Error{"owned skins cannot be saved: " + unsavable_};
  Result<Written> w = WriteFileAtomic(PathButtonJsonHook, record.ToJson());
  if (!w) return Error{"owned skins cannot be saved: " + w.error()};
  if (!w->warning.empty()) Warn(w->warning);
  return {};
}

void JsonBuilder::DumpFields(FieldWriter& out) const {
  out.Field("PathButtonJsonHook", std::filesystem::path(PathButtonJsonHook).filename().string());
  std::vector<std::string> hooks, chains;
  if (LMF) {
    for (const auto& e : LMF->ButtonModelsHook) hooks.push_back(std::to_string(e.Active));
    for (const auto& e : LMF->ButtonModelsChein) chains.push_back(std::to_string(e.Active));
  }
  out.Field("ButtonModelsHook", hooks);
  out.Field("ButtonModelsChein", chains);
}

}  // namespace hl
