#pragma once
// The shop screen builder, a scene singleton of the menu: builds one button
// per skin of each kind from the catalogues and the ownership record, keeps
// the record up to date from the buttons and saves it (also on the E key).
// A skin in the record beyond its catalogue gets no button and is kept in
// the file as it is; saving walks the buttons, not the record.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/field_table.h"
#include "engine/result.h"
#include "game/services/singleton.h"
#include "game/shop/list_model_button.h"
#include "game/shop/skin_catalogue.h"

namespace hl {

class ButtonCheinScript;
class ButtonHookScript;
class JsonBuilder;
class RectTransform;
class ShopButton;
class Text;

class ControllerSpawnLevels : public Singleton<ControllerSpawnLevels> {
 public:
  HL_COMPONENT(ControllerSpawnLevels)
  void OnStart() override;
  void OnFrame() override;
  void DumpFields(FieldWriter& out) const override;

  void SetData(std::shared_ptr<ListModelButton> record);
  void SpawnAllButtonHook();
  void SpawnAllButtonChein();
  // Saves, then every button shows its state; the save's failure is returned.
  Result<void> ChecActiveButton();
  Result<void> Save();
  // The button's place in its catalogue (and the record), if it is one of ours.
  std::optional<size_t> PlaceOf(const ShopButton& button) const;
  // Every button shows its state again, without saving.
  void RefreshButtons();
  // Says a problem on the shop screen and in one stderr line.
  void Report(const std::string& line);
  // Shows a line to the player for a few seconds, without logging it.
  void Say(const std::string& line);
  static constexpr float kSaySeconds = 2.5f;
  static constexpr std::string_view kNotEnoughGold = "Not enough gold";

  Ref<RectTransform> ContainerSpawnHook;
  Ref<RectTransform> ContainerSpawnChein;
  Template ButtonSpawnHook;
  Template ButtonSpawnChein;
  std::shared_ptr<ListModelButton> Data;
  std::vector<ScribleContainerButtonUpdate> ScribleHook;
  std::vector<ScribleContainerButtonUpdate1> ScribleChein;
  Ref<JsonBuilder> Json;
  bool AllButtonSpawn = false;
  std::vector<Ref<ButtonHookScript>> AllButtonHook;
  std::vector<Ref<ButtonCheinScript>> AllButtonChein;
  Ref<Text> ShopMessage;  // where a failed save is said

  template <class V>
  void Fields(V& v) {
    v("ContainerSpawnHook", ContainerSpawnHook);
    v("ContainerSpawnChein", ContainerSpawnChein);
    v("ButtonSpawnHook", ButtonSpawnHook);
    v("ButtonSpawnChein", ButtonSpawnChein);
    v("Json", Json);
    v("AllButtonSpawn", AllButtonSpawn);
    v("AllButtonHook", AllButtonHook, kRuntimeField);
    v("AllButtonChein", AllButtonChein, kRuntimeField);
    v("ShopMessage", ShopMessage);
  }

 private:
  float sayLeft_ = 0;  // seconds a line said stays
};

}  // namespace hl
