#pragma once
// Textures for Image::sprite names, made on first use: assets/sprites/<name>.png
// when that file exists, else the built-in procedural picture of that name;
// any other name (and "") draws a plain rectangle. Needs a current GL context.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace hl {

struct SpriteTexture {
  unsigned texture = 0;  // GL texture name
  int width = 0, height = 0;
};

class SpriteSet {
 public:
  explicit SpriteSet(std::filesystem::path assetsDir) : assetsDir_(std::move(assetsDir)) {}
  ~SpriteSet();
  SpriteSet(const SpriteSet&) = delete;
  SpriteSet& operator=(const SpriteSet&) = delete;

  // Null for a plain rectangle.
  const SpriteTexture* Find(std::string_view name);

  // The game's assets folder (assets::Root).
  static std::filesystem::path DefaultAssetsDir();

 private:
  std::filesystem::path assetsDir_;
  // Looked up by every drawn picture every frame: hashed, and by the
  // name's view without making a string of it.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::unordered_map<std::string, SpriteTexture, NameHash, std::equal_to<>>
      cache_;  // texture 0: plain
};

}  // namespace hl
