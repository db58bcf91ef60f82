#pragma once
// The game's font in Dear ImGui's atlas, rasterised at the sizes actually
// drawn: a label asks for its pixel size, and the atlas is rebuilt between
// frames whenever a size or a letter it lacks was asked for (so a resize or
// a new scale gets glyphs made for it, and a typed Greek name gets its
// letters). Small text is never a large glyph shrunk without filtering.
// Until the rebuild the nearest size it has stands in. Sizes above 32 px go
// in steps of a tenth, and a size asked for brings its neighbours, so a label
// in the world that grows or shrinks as it moves seldom needs a rebuild.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct ImFont;

namespace hl {

class FontAtlas {
 public:
  FontAtlas();
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // Reads the font file; false if it cannot be read (the caller falls back
  // to ImGui's built-in font, which has one size only).
  bool Load(const std::string& path);
  bool loaded() const { return !data_.empty(); }

  // The font to draw `px` pixels with, recording the wish.
  ImFont* Get(float px);
  // Records the letters of `text` the atlas lacks.
  void Need(std::string_view text);
  // Rebuilds the atlas if a frame asked for what it lacks; true if it did
  // (the caller uploads the texture again). `scale` is the canvas scale: when
  // it changes, sizes no longer asked for are dropped.
  bool Rebuild(float scale);

  // The size bucket a pixel size is rasterised at.
  static int Bucket(float px);

 private:
  std::vector<unsigned char> data_;
  std::set<int> baked_, wanted_;
  std::set<unsigned> letters_;
  bool missingLetter_ = false;
  std::vector<std::pair<int, ImFont*>> fonts_;
  struct Ranges;  // the glyph ranges the atlas was built from, which it keeps using
  std::unique_ptr<Ranges> ranges_;
  float scale_ = 0;
};

}  // namespace hl
