/*
 * Rasterises named pictures from inside-or-outside tests. BuiltInSprite finds the name's test in a
 * table, asks it at 16 points in every pixel and stores the share that hit as alpha over white;
 * names the table lacks go on to SkinIconSprite. The tests keep no state and share a few building
 * blocks: discs, thick strokes, rounded frames and the even-odd polygon rule.
 */
#include "client/sprite_bitmaps.h"

#include <cmath>
#include <utility>

namespace hl {

namespace {

// Shapes are tested in u, v in -1..1 with v up.
using Shape = bool (*)(float u, float v);

bool Disc(float u, float v, float cu, float cv, float r) {
  return (u - cu) * (u - cu) + (v - cv) * (v - cv) <= r * r;
}

bool Circle(float u, float v) {
  return Disc(u, v, 0, 0, 0.96f);
}

bool Ring(float u, float v) {
  return Disc(u, v, 0, 0, 0.96f) && !Disc(u, v, 0, 0, 0.62f);
}

bool Arrow(float u, float v) {
  // The head narrows from a half width of 0.855 at v = 0.05 to nothing at 0.95; the shaft runs up
  // to 0.1 so that the two overlap.
  bool head = v >= 0.05f && v <= 0.95f && std::fabs(u) <= (0.95f - v) * 0.95f;
  bool shaft = std::fabs(u) <= 0.24f && v >= -0.95f && v <= 0.1f;
  return head || shaft;
}

bool Heart(float u, float v) {
  // The curve (x^2 + y^2 - 1)^3 = x^2 * y^3 is larger than the sprite, so 1.22 shrinks it and 0.2
  // moves it down: its bottom tip, x = 0 and y = -1, lands at v = -0.98.
  float x = u * 1.22f, y = v * 1.22f + 0.2f;
  float a = x * x + y * y - 1;
  return a * a * a - x * x * y * y * y <= 0;
}

bool Star(float u, float v) {
  // Even-odd test against the ten-point outline, a tip pointing up.
  constexpr int kPoints = 10;
  float px[kPoints], py[kPoints];
  for (int i = 0; i < kPoints; ++i) {
    float r = i % 2 == 0 ? 0.97f : 0.42f;
    float a = 1.5707963f + i * 3.14159265f / 5;
    px[i] = r * std::cos(a);
    py[i] = r * std::sin(a);
  }
  bool inside = false;
  // An edge counts when its ends lie on different sides of v and it crosses to the right of u. The
  // first test also keeps the division from meeting a zero height.
  for (int i = 0, j = kPoints - 1; i < kPoints; j = i++)
    if ((py[i] > v) != (py[j] > v) && u < (px[j] - px[i]) * (v - py[i]) / (py[j] - py[i]) + px[i])
      inside = !inside;
  return inside;
}

bool Skull(float u, float v) {
  bool head = Disc(u, v, 0, 0.18f, 0.74f);
  bool jaw = std::fabs(u) <= 0.42f && v >= -0.85f && v <= -0.2f;
  bool eye = Disc(u, v, -0.3f, 0.1f, 0.2f) || Disc(u, v, 0.3f, 0.1f, 0.2f);
  bool nose = v <= -0.12f && v >= -0.34f && std::fabs(u) <= (v + 0.34f) * 0.45f;
  bool gap = v <= -0.55f && (std::fabs(u - 0.14f) <= 0.03f || std::fabs(u + 0.14f) <= 0.03f);
  return (head || jaw) && !eye && !nose && !gap;
}

bool Hook(float u, float v) {
  bool shaft = std::fabs(u - 0.35f) <= 0.1f && v >= -0.25f && v <= 0.72f;
  bool eye = Disc(u, v, 0.35f, 0.8f, 0.17f) && !Disc(u, v, 0.35f, 0.8f, 0.08f);
  bool bend = v <= -0.25f && Disc(u, v, 0, -0.25f, 0.45f) && !Disc(u, v, 0, -0.25f, 0.25f);
  // The last condition slants the left edge, from the full 0.2 width at the bottom to a 0.02
  // sliver at the top.
  bool barb = u >= -0.45f && u <= -0.25f && v >= -0.25f && v <= 0.15f &&
              (u + 0.45f) >= (v + 0.25f) * 0.5f - 0.02f;
  return shaft || eye || bend || barb;
}

// Same ring as the Link in skin_icons.cpp with its hole fixed at 0.55; both files hold their own
// copy, so a change here leaves the steel chain icon as it was.
bool Link(float u, float v, float cu, float cv, bool across) {
  const float s = 0.70710678f;
  float du = u - cu, dv = v - cv;
  float a = (du - dv) * s, b = (du + dv) * s;  // a along the chain's diagonal
  if (across) std::swap(a, b);
  float e = std::sqrt((a / 0.46f) * (a / 0.46f) + (b / 0.27f) * (b / 0.27f));
  return e <= 1 && e >= 0.55f;
}

bool Chain(float u, float v) {
  return Link(u, v, -0.52f, 0.52f, false) || Link(u, v, 0, 0, true) ||
         Link(u, v, 0.52f, -0.52f, false);
}

// A rounded frame of the given thickness, for the shop's button looks.
bool FrameOf(float u, float v, float thick) {
  // Only the distance beyond an inner square of half size half - r counts, which rounds the
  // corners. The hole's radius shrinks by half the thickness: 0.12 gives a hole of half size 0.86
  // and radius 0.14, so thick must stay below 0.4.
  auto inside = [](float u, float v, float half, float r) {
    float du = std::fmax(std::fabs(u) - (half - r), 0.0f);
    float dv = std::fmax(std::fabs(v) - (half - r), 0.0f);
    return du * du + dv * dv <= r * r;
  };
  return inside(u, v, 0.98f, 0.2f) && !inside(u, v, 0.98f - thick, 0.2f - thick * 0.5f);
}
bool Frame(float u, float v) {
  return FrameOf(u, v, 0.05f);
}
bool FrameBold(float u, float v) {
  return FrameOf(u, v, 0.12f);
}
// Dashed: a skin not owned yet.
bool FrameDashed(float u, float v) {
  // The coordinate that runs along the nearest side picks dashes 0.125 long: 0 gives 16, drawn,
  // and 0.125 gives 17, a gap.
  float along = std::fabs(u) > std::fabs(v) ? v : u;
  return FrameOf(u, v, 0.05f) && static_cast<int>(std::floor(along * 8 + 16)) % 2 == 0;
}

// Distance from (u, v) to the segment a-b: strokes of a given width.
bool Stroke(float u, float v, float ax, float ay, float bx, float by, float w) {
  float dx = bx - ax, dy = by - ay;
  // The end points must differ, since the squared length is the divisor.
  float t = ((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy);
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  float ex = u - (ax + t * dx), ey = v - (ay + t * dy);
  return ex * ex + ey * ey <= w * w;
}

// Even-odd test against a closed outline.
template <int N>
bool InPolygon(float u, float v, const float (&px)[N], const float (&py)[N]) {
  bool inside = false;
  for (int i = 0, j = N - 1; i < N; j = i++)
    if ((py[i] > v) != (py[j] > v) && u < (px[j] - px[i]) * (v - py[i]) / (py[j] - py[i]) + px[i])
      inside = !inside;
  return inside;
}

constexpr float kDigitStroke = 0.17f;

bool Digit1(float u, float v) {
  return Stroke(u, v, 0.08f, 0.82f, 0.08f, -0.82f, kDigitStroke) ||
         Stroke(u, v, 0.08f, 0.82f, -0.3f, 0.5f, kDigitStroke) ||
         Stroke(u, v, -0.3f, -0.82f, 0.45f, -0.82f, kDigitStroke);
}

bool Digit2(float u, float v) {
  bool arc = Disc(u, v, 0, 0.38f, 0.46f + kDigitStroke) &&
             !Disc(u, v, 0, 0.38f, 0.46f - kDigitStroke) && (v > 0.38f || u > 0.1f);
  return arc || Stroke(u, v, 0.4f, 0.12f, -0.45f, -0.82f, kDigitStroke) ||
         Stroke(u, v, -0.45f, -0.82f, 0.5f, -0.82f, kDigitStroke);
}

bool Digit3(float u, float v) {
  auto bowl = [&](float cy) {
    return Disc(u, v, 0, cy, 0.4f + kDigitStroke) && !Disc(u, v, 0, cy, 0.4f - kDigitStroke) &&
           (u > -0.05f || std::fabs(v - cy) > 0.25f);
  };
  // The upper bowl drops its lower left and the lower bowl its upper left, so both open to the
  // left and meet near v = 0.
  return (bowl(0.42f) && !(v < 0.42f && u < -0.05f)) ||
         (bowl(-0.42f) && !(v > -0.42f && u < -0.05f));
}

bool Go(float u, float v) {
  // Two letters side by side, each an upright ring; the G opens at the top right.
  auto ring = [&](float cx) {
    // Scaled to a unit circle and left squared, so 0.45 puts the hole's edge at about 0.67 of the
    // outer size.
    float x = (u - cx) / 0.42f, y = v / 0.62f;
    float r = x * x + y * y;
    return r <= 1.0f && r >= 0.45f;
  };
  bool g = ring(-0.48f) && !(u > -0.36f && v > 0.02f && v < 0.5f);
  bool bar = Stroke(u, v, -0.44f, -0.02f, -0.1f, -0.02f, 0.1f);
  return g || bar || ring(0.5f);
}

bool Person(float u, float v) {
  bool head = Disc(u, v, 0, 0.45f, 0.33f);
  // An ellipse around (0, -0.75) that peaks at v = 0, leaving a gap of 0.12 below the head.
  float x = u / 0.78f, y = (v + 0.75f) / 0.75f;
  bool shoulders = v <= 0.02f && v >= -0.95f && x * x + y * y <= 1;
  return head || shoulders;
}

bool Bolt(float u, float v) {
  constexpr float px[6] = {0.25f, -0.55f, -0.02f, -0.25f, 0.55f, 0.02f};
  constexpr float py[6] = {0.98f, -0.1f, -0.1f, -0.98f, 0.15f, 0.15f};
  return InPolygon(u, v, px, py);
}

bool Drop(float u, float v) {
  bool round = Disc(u, v, 0, -0.3f, 0.58f);
  // At v = -0.3 the half width is 0.575, nearly the disc's radius of 0.58, so the sides run into
  // the round part.
  bool tip = v >= -0.3f && v <= 0.95f && std::fabs(u) <= (0.95f - v) * 0.46f;
  return round || tip;
}

bool Plus(float u, float v) {
  return (std::fabs(u) <= 0.22f && std::fabs(v) <= 0.85f) ||
         (std::fabs(v) <= 0.22f && std::fabs(u) <= 0.85f);
}

struct Named {
  std::string_view name;
  Shape shape;
};
constexpr Named kShapes[] = {{"circle", Circle},
                             {"ring", Ring},
                             {"arrow", Arrow},
                             {"skull", Skull},
                             {"heart", Heart},
                             {"star", Star},
                             {"hook", Hook},
                             {"chain", Chain},
                             {"digit1", Digit1},
                             {"digit2", Digit2},
                             {"digit3", Digit3},
                             {"go", Go},
                             {"person", Person},
                             {"bolt", Bolt},
                             {"drop", Drop},
                             {"plus", Plus},
                             {"frame", Frame},
                             {"frame_bold", FrameBold},
                             {"frame_dashed", FrameDashed}};

}  // namespace

bool BuiltInSprite(std::string_view name, int size, SpriteBitmap& out) {
  Shape shape = nullptr;
  for (const Named& n : kShapes)
    if (n.name == name) shape = n.shape;
  if (!shape) return SkinIconSprite(name, size, out);
  if (size <= 0) return false;
  out.width = out.height = size;
  // White even where nothing is drawn, so filtering a texture made from it brings no dark fringe
  // to the edges; only alpha changes below.
  out.rgba.assign(static_cast<size_t>(size) * size * 4, 255);
  constexpr int kSub = 4;  // 4x4 samples a pixel keep the edges smooth
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx) {
          float u = ((x + (sx + 0.5f) / kSub) / size) * 2 - 1;
          float v = 1 - ((y + (sy + 0.5f) / kSub) / size) * 2;
          hits += shape(u, v) ? 1 : 0;
        }
      // 8 hits of 16 give 127, all 16 give 255.
      out.rgba[(static_cast<size_t>(y) * size + x) * 4 + 3] =
          static_cast<uint8_t>(hits * 255 / (kSub * kSub));
    }
  return true;
}

}  // namespace hl
