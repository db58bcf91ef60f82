#pragma once
// The ownership file component of the menu scene. Before its first frame it
// creates the ownership file when there is none (the first skin of each kind
// owned), reads it, and hands the record to the shop screen builder; the shop
// hands it back through SetSaveButton to be written whole. The file is never
// rewritten at load. Every write is atomic (engine/atomic_file.h).
//
// A damaged file (empty, cut short, not JSON, not an object, members of the
// wrong type) is moved aside, never deleted, and a fresh one is written. A
// file or folder that cannot be read or written leaves the default record in
// memory, and saving then fails with a reason rather than pretending.
// Each of these is one line on stderr.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/result.h"
#include "game/services/singleton.h"
#include "game/shop/list_model_button.h"
#include "game/shop/skin_catalogue.h"

namespace hl {

class JsonBuilder : public Singleton<JsonBuilder> {
 public:
  HL_COMPONENT(JsonBuilder)
  // Its own creation step: never registered, reached by a direct reference.
  void OnCreate() override {}
  void OnStart() override;
  void DumpFields(FieldWriter& out) const override;

  void LoadData();
  // Writes the record whole; fails, naming the reason, when the record cannot
  // be kept (the file could not be read at load, or the write failed).
  Result<void> SetSaveButton(const ListModelButton& record);

  std::vector<ScribleContainerButtonUpdate> DataButtonHook;
  std::vector<ScribleContainerButtonUpdate1> DataButtonChein;
  std::shared_ptr<ListModelButton> LMF;  // shared with the shop screen builder
  std::string PathButtonJsonHook;

  // Why the record cannot be saved; empty while it can.
  const std::string& unsavable() const { return unsavable_; }
  // Where a damaged file was moved; empty if none was.
  const std::filesystem::path& movedAside() const { return movedAside_; }

 private:
  void Warn(const std::string& line);
  // `why` (when not empty) is said once; saving then fails with it.
  void KeepInMemoryOnly(const std::string& why);
  bool CreateFile(const std::string& context);
  void MoveAside(const std::string& fault);
  std::filesystem::path SpareName() const;

  std::string unsavable_;
  std::filesystem::path movedAside_;
};

}  // namespace hl
