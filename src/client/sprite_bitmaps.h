#pragma once
// The built-in sprites, drawn procedurally so the game looks right before any
// artwork exists: "circle", "ring", "arrow" (pointing up), "skull", "heart",
// "star", "hook", "chain", "digit1", "digit2", "digit3", "go", "person",
// "bolt", "drop", "plus", and the button frames "frame" (thin), "frame_bold"
// and "frame_dashed". White with coverage in alpha, so an Image's colour
// tints them. The shop's skin icons ("skin_hook_classic", ...
// "skin_chain_emerald") carry their own colours.
#include <cstdint>
#include <string_view>
#include <vector>

namespace hl {

struct SpriteBitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows top first
};

// False for a name outside the built-in set.
bool BuiltInSprite(std::string_view name, int size, SpriteBitmap& out);
// The skin icons alone (skin_icons.cpp); BuiltInSprite includes them.
bool SkinIconSprite(std::string_view name, int size, SpriteBitmap& out);

}  // namespace hl
