#pragma once
// One skin's button in the shop: icon, name and price, bought when pressed
// with enough gold and equipped when owned. The hook-skin and chain-skin
// buttons differ only in the stored key that holds the equipped skin.
//
// Both kinds charge their price: a purchase takes the gold, owns and equips
// the skin, saves the ownership record and refreshes the gold labels, all or
// nothing (game/shop/purchase.h). A purchase whose record cannot be saved
// takes no gold and is put back.
// Relies on the scene singletons ControllerSpawnLevels and MenuController.
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/field_table.h"
#include "engine/handle.h"
#include "game/shop/purchase.h"

namespace hl {

class Button;
class Image;
class Text;

class ShopButton : public Component {
 public:
  void OnStart() override;
  void DumpFields(FieldWriter& out) const override;

  void InfoButton(const std::string& icon, int cost, int ownership, const std::string& name,
                  int number);
  void ActiveButton();
  void Buy();
  int GetActive() const { return Active; }
  bool Equipped() const;

  int Number = 0;  // the skin's catalogue Number; stored when equipped
  int Active = 0;  // 1: owned; anything else: not owned
  int Cost = 0;    // price in gold
  Ref<Image> Icon;
  Ref<Text> CostText;
  Ref<Text> Name;
  Ref<Button> ButtonClick;
  Ref<GameObject> ActiveButtonObject;   // the equipped mark
  std::vector<std::string> SkinButton;  // 0: the owned look, 1: the equipped look
  Ref<Image> SkinButtonActive;

  template <class V>
  void Fields(V& v) {
    v("Number", Number);
    v("Active", Active);
    v("Cost", Cost);
    v("Icon", Icon);
    v("CostText", CostText);
    v("Name", Name);
    v("ButtonClick", ButtonClick);
    v("ActiveButtonObject", ActiveButtonObject);
    v("SkinButton", SkinButton);
    v("SkinButtonActive", SkinButtonActive);
  }

 protected:
  // The stored preference naming the equipped skin of this kind.
  virtual std::string_view EquippedKey() const = 0;
  virtual SkinKind Kind() const = 0;

 private:
  void Purchase(float goldBefore);
};

class ButtonHookScript : public ShopButton {
 public:
  HL_COMPONENT(ButtonHookScript)

 protected:
  std::string_view EquippedKey() const override;
  SkinKind Kind() const override { return SkinKind::Hook; }
};

class ButtonCheinScript : public ShopButton {
 public:
  HL_COMPONENT(ButtonCheinScript)

 protected:
  std::string_view EquippedKey() const override;
  SkinKind Kind() const override { return SkinKind::Chain; }
};

}  // namespace hl
