/*
 * Works out angles, a spring step and quaternion rotations. AngleAxis and FromBasis do the
 * building: Euler, LookRotation and the half-turn case of FromToRotation go through them, while
 * EulerAngles takes a rotation apart again in Euler's order. Results depend on the arguments
 * alone, and only SmoothDamp changes one, the caller's velocity.
 */
#include "engine/math.h"

#include <algorithm>

namespace hl {

float DeltaAngle(float a, float b) {
  // fmod keeps its dividend's sign, so d lies between -360 and 360 and one correction is enough:
  // 350 to 10 gives -340, then 20.
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

float LerpAngle(float a, float b, float t) {
  // The sum is not wrapped: halfway from 350 to 10 is 360.
  return a + DeltaAngle(a, b) * Clamp01(t);
}

float Angle(Vec3 a, Vec3 b) {
  float denom = std::sqrt(a.SqrLength() * b.SqrLength());
  if (denom < 1e-12f) return 0;
  // Rounding can push the cosine of parallel vectors past 1, where acos gives NaN, hence the
  // clamp.
  return std::acos(Clamp(Dot(a, b) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed) {
  // Critically damped spring, integrated with a cubic approximation of exp(-omega*dt).
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec3 change = current - target;
  // Kept because target is moved below when maxSpeed shortens change, and the overshoot test needs
  // the real goal.
  Vec3 originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  float len = change.Length();
  if (std::isfinite(maxChange) && len > maxChange) change = change * (maxChange / len);
  target = current - change;
  Vec3 temp = (velocity + change * omega) * deltaTime;
  velocity = (velocity - temp * omega) * exp;
  Vec3 out = target + (change + temp) * exp;
  // Never overshoot the goal.
  if (Dot(originalTo - current, out - originalTo) > 0) {
    out = originalTo;
    velocity = deltaTime > 0 ? (out - originalTo) / deltaTime : Vec3::Zero();
  }
  return out;
}

bool Quat::IsFinite() const {
  return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
}

static float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // A tiny negative remainder plus 360 can round to exactly 360, which must become 0.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

Vec3 Quat::EulerAngles() const {
  // Matrix elements of the rotation; the composition order is y * x * z.
  float m12 = 2 * (y * z - w * x);
  float sx = Clamp(-m12, -1.0f, 1.0f);
  float ex, ey, ez;
  // Within about a quarter degree of straight up or down, yaw and roll turn about the same axis,
  // so the other branch puts the whole turn into yaw and sets roll to 0.
  if (std::fabs(sx) < 0.99999f) {
    ex = std::asin(sx);
    ey = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y));
    ez = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z));
  } else {
    ex = sx > 0 ? kPi / 2 : -kPi / 2;
    ey = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z));
    ez = 0;
  }
  return {Wrap360(ex * kRad2Deg), Wrap360(ey * kRad2Deg), Wrap360(ez * kRad2Deg)};
}

float Quat::Yaw() const {
  return EulerAngles().y;
}

Quat AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.Normalized();
  float half = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(half);
  return Quat{n.x * s, n.y * s, n.z * s, std::cos(half)}.Normalized();
}

Quat Euler(float xDeg, float yDeg, float zDeg) {
  return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) *
         AngleAxis(zDeg, Vec3::Forward());
}

static Quat FromBasis(Vec3 r, Vec3 u, Vec3 f) {
  // Columns r, u, f form the rotation matrix.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  // For perpendicular unit axes each branch starts from a component of at least about one half, so
  // the divisor s stays well away from 0. A half turn about y has trace -1 and m11 = 1: s is 4 and
  // q is (0, 1, 0, 0).
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.Normalized();
  if (f.SqrLength() < 1e-12f) return Quat::Identity();
  Vec3 r = Cross(up, f);
  if (r.SqrLength() < 1e-12f) {
    // Up is parallel to forward: any perpendicular right axis will do.
    r = Cross(std::fabs(f.x) < 0.9f ? Vec3::Right() : Vec3::Forward(), f);
    // The second cross leaves the part of that axis perpendicular to f: looking straight up, r
    // goes from (0, 0, 1) to (1, 0, 0).
    r = Cross(f, r);
  }
  r = r.Normalized();
  Vec3 u = Cross(f, r);
  return FromBasis(r, u, f);
}

Quat FromToRotation(Vec3 from, Vec3 to) {
  Vec3 a = from.Normalized(), b = to.Normalized();
  if (a.SqrLength() < 1e-12f || b.SqrLength() < 1e-12f) return Quat::Identity();
  float d = Dot(a, b);
  if (d > 0.999999f) return Quat::Identity();
  if (d < -0.999999f) {
    Vec3 axis = Cross(Vec3::Right(), a);
    if (axis.SqrLength() < 1e-6f) axis = Cross(Vec3::Up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vec3 c = Cross(a, b);
  // This is the half-angle quaternion, scaled: at 90 degrees c has length 1 and w is 1, normalised
  // to 0.707 each, the sine and cosine of 45.
  return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

float Dot(Quat a, Quat b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

float Angle(Quat a, Quat b) {
  float d = std::fabs(Dot(a, b));
  if (d > 1.0f - 1e-6f) return 0;
  return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

Quat Lerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
              a.w + (b.w - a.w) * t}
      .Normalized();
}

Quat Slerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  float d = Dot(a, b);
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // sin(theta) nears 0 here and would be a poor divisor. b is already on a's side, so Lerp does
  // not flip it again.
  if (d > 0.9995f) return Lerp(a, b, t);
  // At t = 1 the weights are exactly 0 and 1 (sin 0 / s and s / s), so the
  // three sines are skipped; a NaN dot still takes the long way.
  float wa = 0, wb = 1;
  if (t != 1 || d != d) {
    float theta = std::acos(d);
    float s = std::sin(theta);
    wa = std::sin((1 - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
      .Normalized();
}

}  // namespace hl
