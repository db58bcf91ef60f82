#pragma once
// The menu scene's holder of both skin catalogues, reached through Instance()
// by the shop screen builder and the ownership file component.
#include <vector>

#include "game/services/singleton.h"
#include "game/shop/skin_catalogue.h"

namespace hl {

class DataContainers : public Singleton<DataContainers> {
 public:
  HL_COMPONENT(DataContainers)
  void DumpFields(FieldWriter& out) const override;

  std::vector<ScribleContainerButtonUpdate> DataShopHook;    // hook skins, shop order
  std::vector<ScribleContainerButtonUpdate1> DataShopChein;  // chain skins, shop order

  // The arrays themselves, not copies.
  std::vector<ScribleContainerButtonUpdate>& GetDataShopHook() { return DataShopHook; }
  std::vector<ScribleContainerButtonUpdate1>& GetDataShopChein() { return DataShopChein; }
};

}  // namespace hl
