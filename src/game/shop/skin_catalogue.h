#pragma once
// The two skin catalogues of the shop, as authored data: one entry per hook
// skin and per chain skin, in shop order. An entry's Number is the index of
// the skin object the match's hook head or chain node shows, and the value
// stored when the skin is equipped; its place in the catalogue ties it to its
// ownership entry. The entries are read from assets/shop/*.json.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/result.h"

namespace hl {

// A hook skin.
class ScribleContainerButtonUpdate {
 public:
  std::string Name;
  int Cost = 0;            // price in gold
  std::string IconSprite;  // sprite name of its shop icon
  std::string Model;       // the skin object of the hook head template; nothing reads it
  int Number = 0;

  int GetCost() const { return Cost; }
  const std::string& GetName() const { return Name; }
  const std::string& GetIcon() const { return IconSprite; }
  const std::string& GetModel() const { return Model; }
  int GetNumber() const { return Number; }
};

// A chain skin; it has no model.
class ScribleContainerButtonUpdate1 {
 public:
  std::string Name;
  int Cost = 0;
  std::string IconSprite;
  int Number = 0;

  int GetCost() const { return Cost; }
  const std::string& GetName() const { return Name; }
  const std::string& GetIcon() const { return IconSprite; }
  int GetNumber() const { return Number; }
};

// Parses a catalogue file: {"skins": [{"Name", "Cost", "IconSprite",
// "Number"[, "Model"]}, ...]}. `skinCount` is how many skins the match
// draws, so every Number must lie in 0..skinCount-1; `source` names the file
// in the one-line error.
Result<std::vector<ScribleContainerButtonUpdate>> ParseHookCatalogue(const nlohmann::json& j,
                                                                     std::string_view source,
                                                                     int skinCount);
Result<std::vector<ScribleContainerButtonUpdate1>> ParseChainCatalogue(const nlohmann::json& j,
                                                                       std::string_view source,
                                                                       int skinCount);

}  // namespace hl
