#include "game/shop/json_builder.h"

#include <cstdio>
#include <system_error>

#include "engine/atomic_file.h"
#include "engine/engine.h"
#include "game/shop/controller_spawn_levels.h"
#include "game/shop/data_containers.h"

namespace hl {

namespace {

// Far beyond any record of a few dozen skins: a bigger file is not ours.
constexpr std::uintmax_t kMaxOwnershipBytes = 1u << 20;

}  // namespace

void JsonBuilder::OnStart() { LoadData(); }

void JsonBuilder::Warn(const std::string& line) {
  std::fprintf(stderr, "hookline: %s\n", line.c_str());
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

// Writes the first-skin-owned record; false (and a line) when it cannot be.
bool JsonBuilder::CreateDefault(const std::string& why) {
  DataContainers* data = DataContainers::Instance();
  if (data) {
    DataButtonHook = data->GetDataShopHook();
    DataButtonChein = data->GetDataShopChein();
  }
  LMF = std::make_shared<ListModelButton>(
      ListModelButton::FirstOwned(DataButtonHook.size(), DataButtonChein.size()));
  if (Result<void> w = WriteFileAtomic(PathButtonJsonHook, LMF->ToJson()); !w) {
    unsavable_ = w.error();
    Warn(why + w.error() + "; owned skins are kept for this run only");
    return false;
  }
  return true;
}

void JsonBuilder::LoadData() {
  unsavable_.clear();
  movedAside_.clear();
  const std::filesystem::path dir = engine().dataDir;
  PathButtonJsonHook = (dir / kOwnershipFileName).string();
  DataContainers* data = DataContainers::Instance();
  const size_t hookSkins = data ? data->GetDataShopHook().size() : 0;
  const size_t chainSkins = data ? data->GetDataShopChein().size() : 0;

  if (dir.empty()) {
    unsavable_ = "there is no data folder to keep owned skins in";
    LMF = std::make_shared<ListModelButton>(ListModelButton::FirstOwned(hookSkins, chainSkins));
  } else {
    FileRead read = ReadWholeFile(PathButtonJsonHook, kMaxOwnershipBytes);
    if (read.status == ReadStatus::Missing) {
      if (CreateDefault("")) read = ReadWholeFile(PathButtonJsonHook, kMaxOwnershipBytes);
    }
    if (read.status == ReadStatus::Failed) {
      // Not ours to replace: the default record serves this run.
      unsavable_ = read.error;
      Warn(read.error + "; owned skins are kept for this run only");
      LMF = std::make_shared<ListModelButton>(ListModelButton::FirstOwned(hookSkins, chainSkins));
    } else if (read.status == ReadStatus::Ok) {
      Result<ListModelButton> parsed = ListModelButton::FromJson(read.text);
      if (parsed) {
        LMF = std::make_shared<ListModelButton>(std::move(*parsed));
      } else {
        const std::filesystem::path spare = SpareName();
        std::error_code ec;
        std::filesystem::rename(PathButtonJsonHook, spare, ec);
        if (ec) {
          unsavable_ = PathButtonJsonHook + " " + parsed.error() + " and cannot be moved aside (" +
                       ec.message() + ")";
          Warn(unsavable_ + "; owned skins are kept for this run only");
          LMF = std::make_shared<ListModelButton>(
              ListModelButton::FirstOwned(hookSkins, chainSkins));
        } else {
          movedAside_ = spare;
          if (CreateDefault(PathButtonJsonHook + " " + parsed.error() + "; moved it to " +
                            spare.string() + " but "))
            Warn(PathButtonJsonHook + " " + parsed.error() + "; moved it to " + spare.string() +
                 " and started a fresh one");
        }
      }
    } else if (!LMF) {
      LMF = std::make_shared<ListModelButton>(ListModelButton::FirstOwned(hookSkins, chainSkins));
    }
  }
  // Skins added to a catalogue later are offered as not owned; the file
  // learns of them at the next save.
  LMF->CoverCatalogues(hookSkins, chainSkins);
  if (ControllerSpawnLevels* shop = ControllerSpawnLevels::Instance()) shop->SetData(LMF);
}

Result<ListModelButton> JsonBuilder::LoadButtonData() {
  FileRead read = ReadWholeFile(PathButtonJsonHook, kMaxOwnershipBytes);
  if (read.status == ReadStatus::Missing) return Error{PathButtonJsonHook + " does not exist"};
  if (read.status == ReadStatus::Failed) return Error{read.error};
  Result<ListModelButton> r = ListModelButton::FromJson(read.text);
  if (!r) return Error{PathButtonJsonHook + " " + r.error()};
  return r;
}

Result<void> JsonBuilder::SetSaveButton(const ListModelButton& record) {
  if (!unsavable_.empty()) return Error{"owned skins cannot be saved: " + unsavable_};
  if (Result<void> w = WriteFileAtomic(PathButtonJsonHook, record.ToJson()); !w)
    return Error{"owned skins cannot be saved: " + w.error()};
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
