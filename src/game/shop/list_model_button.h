#pragma once
// The ownership record: for each skin of each kind, by its place in the
// catalogue, whether the player owns it. It is the whole content of the
// ownership file, one JSON object with the members "ButtonModelsHook" and
// "ButtonModelsChein" in that order, each an array of {"Active": 0 or 1}.
#include <string>
#include <string_view>
#include <vector>

#include "engine/result.h"

namespace hl {

// The ownership file's name in the data folder; the one place it is spelt.
inline constexpr std::string_view kOwnershipFileName = "SaveButtonHook.json";

struct ModelButtonHook {
  int Active = 0;  // 1: owned; 0: not owned
};

struct ModelButtonChein {
  int Active = 0;
};

class ListModelButton {
 public:
  std::vector<ModelButtonHook> ButtonModelsHook;
  std::vector<ModelButtonChein> ButtonModelsChein;

  // The first skin of each kind owned, every other one not.
  static ListModelButton FirstOwned(size_t hookSkins, size_t chainSkins);
  // Appends not-owned entries so each list covers its catalogue; a longer
  // list keeps its extra entries. True if anything was added.
  bool CoverCatalogues(size_t hookSkins, size_t chainSkins);

  // Indented JSON, ending in a newline.
  std::string ToJson() const;
  // Any JSON whitespace is accepted; an element member other than "Active"
  // and members beyond the two lists are ignored. A fault is one line
  // without the file's name (the caller adds it).
  static Result<ListModelButton> FromJson(std::string_view text);
};

}  // namespace hl
