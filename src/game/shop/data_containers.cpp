/*
 * Both catalogues are dumped as plain lists of skin names, in shop order, without icons, costs or
 * numbers.
 */
#include "game/shop/data_containers.h"

namespace hl {

void DataContainers::DumpFields(FieldWriter& out) const {
  std::vector<std::string> hooks, chains;
  for (const auto& e : DataShopHook) hooks.push_back(e.Name);
  for (const auto& e : DataShopChein) chains.push_back(e.Name);
  out.Field("DataShopHook", hooks);
  out.Field("DataShopChein", chains);
}

}  // namespace hl
