// The shop's skin icons, drawn from the skins' own looks: the same shapes
// seen from above and the same colours as the hook heads and chain links the
// match draws (scenes/hook_templates.cpp). Unlike the other built-in sprites
// they carry their colours, so the shop shows them with a white tint.
#include <cmath>
#include <string_view>

#include "client/sprite_bitmaps.h"

namespace hl {

namespace {

struct Rgb {
  float r, g, b;
};

constexpr Rgb kSteel{0.62f, 0.65f, 0.70f};
constexpr Rgb kDarkSteel{0.36f, 0.38f, 0.42f};
constexpr Rgb kGold{1.0f, 0.78f, 0.22f};
constexpr Rgb kPaleGold{1.0f, 0.93f, 0.6f};
constexpr Rgb kRedGlow{1.0f, 0.18f, 0.12f};
constexpr Rgb kDarkRed{0.45f, 0.06f, 0.05f};
constexpr Rgb kFrost{0.45f, 0.9f, 1.0f};
constexpr Rgb kIce{0.85f, 0.98f, 1.0f};
constexpr Rgb kEmerald{0.15f, 0.85f, 0.45f};

bool Disc(float u, float v, float cu, float cv, float r) {
  return (u - cu) * (u - cu) + (v - cv) * (v - cv) <= r * r;
}

// A bar from (u0, v0) to (u1, v1) of half width w.
bool Bar(float u, float v, float u0, float v0, float u1, float v1, float w) {
  // t is the nearest place along the bar, 0 to 1; clamping it rounds the ends, which reach w past
  // both end points. A bar of no length falls back to t = 0 and becomes a disc.
  float du = u1 - u0, dv = v1 - v0;
  float len2 = du * du + dv * dv;
  float t = len2 > 0 ? ((u - u0) * du + (v - v0) * dv) / len2 : 0;
  t = std::fmax(0.0f, std::fmin(1.0f, t));
  float pu = u0 + du * t - u, pv = v0 + dv * t - v;
  return pu * pu + pv * pv <= w * w;
}

// A ring link around (cu, cv), long along the diagonal or across it.
bool Link(float u, float v, float cu, float cv, bool across, float thick) {
  // s is 1 / sqrt(2), so a runs down the (1, -1) diagonal and b across it. e is 1 on an ellipse of
  // half axes 0.46 and 0.27, and thick is where the hole ends, so a smaller value gives a heavier
  // ring. At 0.55 the metal spans 0.253 to 0.46 along the long axis, at 0.45 it spans 0.207 to
  // 0.46.
  const float s = 0.70710678f;
  float du = u - cu, dv = v - cv;
  float a = (du - dv) * s, b = (du + dv) * s;
  if (across) std::swap(a, b);
  float e = std::sqrt((a / 0.46f) * (a / 0.46f) + (b / 0.27f) * (b / 0.27f));
  return e <= 1 && e >= thick;
}

// Each icon answers, for a point, the colour there (false: transparent);
// later parts lie on top of earlier ones.
using Paint = bool (*)(float u, float v, Rgb& out);

bool ClassicHook(float u, float v, Rgb& c) {
  bool eye = Disc(u, v, 0.3f, 0.78f, 0.17f) && !Disc(u, v, 0.3f, 0.78f, 0.08f);
  bool shaft = Bar(u, v, 0.3f, 0.62f, 0.3f, -0.3f, 0.1f);
  // The lower half of a ring whose middle radius is 0.35, so from its centre at -0.05 it meets the
  // shaft at u = 0.3 and the point at u = -0.4; moving one means moving the others.
  bool bend = v <= -0.3f && Disc(u, v, -0.05f, -0.3f, 0.45f) && !Disc(u, v, -0.05f, -0.3f, 0.25f);
  bool point = Bar(u, v, -0.4f, -0.3f, -0.4f, 0.1f, 0.09f);
  bool barb = Bar(u, v, -0.4f, 0.1f, -0.22f, -0.1f, 0.06f);
  if (barb || eye) {
    c = kDarkSteel;
    return true;
  }
  if (shaft || bend || point) {
    c = kSteel;
    return true;
  }
  return false;
}

bool GoldenTrident(float u, float v, Rgb& c) {
  bool pommel = Disc(u, v, 0, -0.78f, 0.14f);
  bool shaft = Bar(u, v, 0, -0.7f, 0, 0.15f, 0.07f);
  bool cross = Bar(u, v, -0.42f, 0.15f, 0.42f, 0.15f, 0.07f);
  bool prong = false, tip = false;
  for (float x : {-0.42f, 0.0f, 0.42f}) {
    prong |= Bar(u, v, x, 0.15f, x, 0.6f, 0.06f);
    // A diamond from v = 0.59 to 0.85, overlapping the prong's rounded end so that no gap shows.
    tip |= std::fabs(u - x) + std::fabs(v - 0.72f) <= 0.13f;
  }
  if (tip) {
    c = kPaleGold;
    return true;
  }
  if (pommel || shaft || cross || prong) {
    c = kGold;
    return true;
  }
  return false;
}

bool SpikedBall(float u, float v, Rgb& c) {
  if (Disc(u, v, 0, 0, 0.46f)) {
    // A lighter core, as the unlit glowing ball reads in the match.
    c = Disc(u, v, -0.12f, 0.12f, 0.2f) ? Rgb{1.0f, 0.45f, 0.35f} : kRedGlow;
    return true;
  }
  // Spikes start at radius 0.4, inside the ball's 0.46, and the ball was tested first, so they
  // seem to grow out of its edge; the 22.5 degree start keeps them off the axes.
  for (int i = 0; i < 8; ++i) {
    float a = (22.5f + 45.0f * static_cast<float>(i)) * 3.14159265f / 180;
    if (Bar(u, v, std::cos(a) * 0.4f, std::sin(a) * 0.4f, std::cos(a) * 0.9f, std::sin(a) * 0.9f,
            0.07f)) {
      c = kDarkRed;
      return true;
    }
  }
  return false;
}

bool FrostClaw(float u, float v, Rgb& c) {
  bool grip = Bar(u, v, 0, -0.85f, 0, -0.3f, 0.12f);
  bool claw = false, tip = false;
  for (float side : {-1.0f, 0.0f, 1.0f}) {
    // Angles count from straight up, hence sin for u and cos for v. The outer claws lean 28
    // degrees and their tips turn back by 55: on the right the claw ends at (0.35, 0.36) and its
    // tip, at -27 degrees, at (0.24, 0.58). The middle one stays straight.
    float a = side * 28 * 3.14159265f / 180;
    float ex = std::sin(a) * 0.75f, ey = -0.3f + std::cos(a) * 0.75f;
    claw |= Bar(u, v, 0, -0.3f, ex, ey, 0.07f);
    float b = a - (side == 0 ? 0 : side * 55 * 3.14159265f / 180);
    tip |= Bar(u, v, ex, ey, ex + std::sin(b) * 0.25f, ey + std::cos(b) * 0.25f, 0.05f);
  }
  if (tip) {
    c = kIce;
    return true;
  }
  if (grip || claw) {
    c = kFrost;
    return true;
  }
  return false;
}

bool SteelLinks(float u, float v, Rgb& c) {
  // The centres lie 0.735 apart along the diagonal and the half lengths add to 0.46 + 0.27, so
  // turning the middle link across makes the three nearly touch.
  if (Link(u, v, -0.52f, 0.52f, false, 0.55f) || Link(u, v, 0, 0, true, 0.55f) ||
      Link(u, v, 0.52f, -0.52f, false, 0.55f)) {
    c = kSteel;
    return true;
  }
  return false;
}

bool GoldLinks(float u, float v, Rgb& c) {
  // Heavier links, as the gold chain is drawn thicker.
  if (Link(u, v, -0.52f, 0.52f, false, 0.45f) || Link(u, v, 0, 0, true, 0.45f) ||
      Link(u, v, 0.52f, -0.52f, false, 0.45f)) {
    c = kGold;
    return true;
  }
  return false;
}

bool RedBeads(float u, float v, Rgb& c) {
  for (float t : {-0.55f, 0.0f, 0.55f}) {
    if (Disc(u, v, t, -t, 0.26f)) {
      c = Disc(u, v, t - 0.08f, -t + 0.08f, 0.1f) ? Rgb{1.0f, 0.55f, 0.45f} : kRedGlow;
      return true;
    }
  }
  return false;
}

bool EmeraldBeads(float u, float v, Rgb& c) {
  // Beads are tested before the thread, which therefore shows only between and beyond them.
  for (float t : {-0.55f, 0.0f, 0.55f})
    if (std::fabs(u - t) + std::fabs(v + t) <= 0.3f) {
      c = kEmerald;
      return true;
    }
  if (Bar(u, v, -0.9f, 0.9f, 0.9f, -0.9f, 0.04f)) {
    c = kDarkSteel;
    return true;
  }
  return false;
}

struct NamedIcon {
  std::string_view name;
  Paint paint;
};
constexpr NamedIcon kIcons[] = {
    {"skin_hook_classic", ClassicHook}, {"skin_hook_trident", GoldenTrident},
    {"skin_hook_spiked", SpikedBall},   {"skin_hook_frost", FrostClaw},
    {"skin_chain_steel", SteelLinks},   {"skin_chain_gold", GoldLinks},
    {"skin_chain_red", RedBeads},       {"skin_chain_emerald", EmeraldBeads},
};

}  // namespace

// Looks the painter up by name and averages 16 samples a pixel. An unknown name or a size of zero
// or less returns false with out untouched.
bool SkinIconSprite(std::string_view name, int size, SpriteBitmap& out) {
  Paint paint = nullptr;
  for (const NamedIcon& i : kIcons)
    if (i.name == name) paint = i.paint;
  if (!paint || size <= 0) return false;
  out.width = out.height = size;
  out.rgba.assign(static_cast<size_t>(size) * size * 4, 0);
  constexpr int kSub = 4;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float r = 0, g = 0, b = 0;
      int hits = 0;
      for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx) {
          float u = ((x + (sx + 0.5f) / kSub) / size) * 2 - 1;
          float v = 1 - ((y + (sy + 0.5f) / kSub) / size) * 2;
          // Not initialised, so a painter must set it whenever it returns true.
          Rgb c;
          if (paint(u, v, c)) {
            r += c.r;
            g += c.g;
            b += c.b;
            ++hits;
          }
        }
      uint8_t* px = &out.rgba[(static_cast<size_t>(y) * size + x) * 4];
      // Colour is averaged over the hits alone and coverage goes to alpha, so edges do not darken:
      // 8 gold hits of 16 keep red at 255 with alpha 127.
      if (hits > 0) {
        px[0] = static_cast<uint8_t>(255 * r / hits);
        px[1] = static_cast<uint8_t>(255 * g / hits);
        px[2] = static_cast<uint8_t>(255 * b / hits);
      }
      px[3] = static_cast<uint8_t>(hits * 255 / (kSub * kSub));
    }
  return true;
}

}  // namespace hl
