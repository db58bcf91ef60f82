#include "client/font_atlas.h"

#include <imgui.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/utf8.h"

namespace hl {

namespace {

constexpr int kFirstSize = 24;  // baked before the first frame asks
constexpr int kMaxSize = 256;

}  // namespace

struct FontAtlas::Ranges {
  ImVector<ImWchar> list;
};

FontAtlas::FontAtlas() : ranges_(std::make_unique<Ranges>()) {}
FontAtlas::~FontAtlas() = default;

int FontAtlas::Bucket(float px) {
  if (!(px > 1)) return 1;
  if (px <= 32) return static_cast<int>(std::lround(px));
  const float steps = std::round(std::log(px / 32) / std::log(1.1f));
  return std::min(kMaxSize, static_cast<int>(std::lround(32 * std::pow(1.1f, steps))));
}

bool FontAtlas::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  data_.assign(std::istreambuf_iterator<char>(in), {});
  if (data_.empty()) return false;
  wanted_.insert(kFirstSize);
  Rebuild(1);
  return !fonts_.empty();
}

ImFont* FontAtlas::Get(float px) {
  const int want = Bucket(px);
  wanted_.insert(want);
  ImFont* best = nullptr;
  int bestSize = 0;
  // The nearest size, a larger one rather than a smaller when it has to guess.
  for (const auto& [size, font] : fonts_) {
    if (!best || std::abs(size - want) < std::abs(bestSize - want) ||
        (std::abs(size - want) == std::abs(bestSize - want) && size > bestSize)) {
      best = font;
      bestSize = size;
    }
  }
  return best;
}

void FontAtlas::Need(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t cp = 0;
    const size_t n = DecodeUtf8(text.substr(i), cp);
    if (n == 0) {  // drawn as U+FFFD, which is always baked
      ++i;
      continue;
    }
    i += n;
    if (cp > 0xFFFF) continue;  // beyond the font's plane
    if (letters_.insert(static_cast<unsigned>(cp)).second) missingLetter_ = true;
  }
}

bool FontAtlas::Rebuild(float scale) {
  if (data_.empty()) return false;
  const bool rescaled = scale != scale_;
  bool lacking = missingLetter_;
  for (int s : wanted_)
    if (!baked_.count(s)) lacking = true;
  if (!lacking && !rescaled) {
    wanted_.clear();
    return false;
  }
  if (!lacking) {  // a new scale with nothing missing yet: wait for its asks
    scale_ = scale;
    wanted_.clear();
    return false;
  }
  // A size asked for brings its neighbours: a label in the world changes size
  // as it moves, and one rebuild then serves the next steps too.
  std::set<int> sizes;
  for (int w : wanted_)
    for (int n : {Bucket(static_cast<float>(w) * 0.93f), w, Bucket(static_cast<float>(w) * 1.08f)})
      if (n >= 6) sizes.insert(n);
  if (!rescaled)
    sizes.insert(baked_.begin(), baked_.end());
  else if (sizes.empty())
    sizes.insert(kFirstSize);
  scale_ = scale;
  wanted_.clear();
  missingLetter_ = false;

  ImFontGlyphRangesBuilder builder;
  builder.AddRanges(ImGui::GetIO().Fonts->GetGlyphRangesDefault());  // Basic Latin, Latin-1
  for (unsigned c : letters_) builder.AddChar(static_cast<ImWchar>(c));
  builder.AddChar(0x2026);  // the ellipsis of a label cut to its box
  builder.AddChar(0xFFFD);
  ranges_->list.clear();
  builder.BuildRanges(&ranges_->list);

  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  atlas.Clear();
  fonts_.clear();
  for (int size : sizes) {
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;  // the bytes stay ours, for the next rebuild
    config.OversampleH = size < 24 ? 2 : 1;
    config.OversampleV = 1;
    config.PixelSnapH = false;
    if (ImFont* f =
            atlas.AddFontFromMemoryTTF(data_.data(), static_cast<int>(data_.size()),
                                       static_cast<float>(size), &config, ranges_->list.Data))
      fonts_.emplace_back(size, f);
  }
  atlas.Build();
  baked_ = sizes;
  return true;
}

}  // namespace hl
