/*
 * Turns a sprite name into a GL texture once and answers from the cache afterwards. Find tries a
 * PNG, then the procedural picture, sends what it got through Upload, and stores the result even
 * when there is none, so a name without a picture costs the file system one look. The set owns its
 * textures and deletes them in its destructor, which needs the GL context too.
 */
#include "client/sprite_set.h"

#include <stb_image.h>

#include <cstdio>

#include "client/gl.h"
#include "client/sprite_bitmaps.h"
#include "engine/assets.h"
#include "engine/log.h"

namespace hl {

namespace {

constexpr int kBuiltInSize = 128;

unsigned Upload(int w, int h, const unsigned char* rgba) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  return tex;
}

// A sprite name is a file name, never a path.
bool SafeName(std::string_view name) {
  return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos;
}

}  // namespace

SpriteSet::~SpriteSet() {
  for (auto& [name, s] : cache_)
    if (s.texture) glDeleteTextures(1, &s.texture);
}

std::filesystem::path SpriteSet::DefaultAssetsDir() {
  return assets::Root();
}

const SpriteTexture* SpriteSet::Find(std::string_view name) {
  if (name.empty()) return nullptr;
  auto it = cache_.find(name);
  if (it == cache_.end()) {
    SpriteTexture s;
    if (SafeName(name)) {
      std::filesystem::path file = assetsDir_ / "sprites" / (std::string(name) + ".png");
      std::error_code ec;
      // The error_code form does not throw; a failed look counts as no file.
      if (std::filesystem::is_regular_file(file, ec)) {
        int w = 0, h = 0, n = 0;
        // The 4 asks for RGBA whatever the file holds, as Upload expects.
        unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &n, 4);
        if (pixels) {
          s = {Upload(w, h, pixels), w, h};
          stbi_image_free(pixels);
        } else {
          LogWarning("cannot read sprite " + file.string() + " (" + stbi_failure_reason() +
                     "); drawing a plain rectangle");
        }
      }
    }
    SpriteBitmap bitmap;
    if (!s.texture && BuiltInSprite(name, kBuiltInSize, bitmap))
      s = {Upload(bitmap.width, bitmap.height, bitmap.rgba.data()), bitmap.width, bitmap.height};
    it = cache_.emplace(std::string(name), s).first;
  }
  // The pointer stays good while the set lives: nothing erases entries, and an unordered_map does
  // not move them when it grows.
  return it->second.texture ? &it->second : nullptr;
}

}  // namespace hl
