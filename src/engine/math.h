#pragma once
// Vector and rotation maths with the game's conventions: y is up, an object's
// forward axis is its rotation applied to (0, 0, 1), angles are in degrees and
// every interpolation factor is clamped to 0..1.
#include <cmath>

namespace hl {

constexpr float kPi = 3.14159265358979f;
constexpr float kRad2Deg = 57.29578f;
constexpr float kDeg2Rad = kPi / 180.0f;

// The small functions below are inline: the frame calls them by the million.
inline float Clamp01(float t) {
  return t < 0 ? 0 : (t > 1 ? 1 : t);
}
inline float Clamp(float v, float lo, float hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
inline float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}
// Interpolates between two angles in degrees the shorter way round.
float LerpAngle(float a, float b, float t);
// Signed difference b - a wrapped into [-180, 180].
float DeltaAngle(float a, float b);

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  bool operator==(const Vec2&) const = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
  static constexpr Vec3 Up() { return {0, 1, 0}; }
  static constexpr Vec3 Down() { return {0, -1, 0}; }
  static constexpr Vec3 Forward() { return {0, 0, 1}; }
  static constexpr Vec3 Back() { return {0, 0, -1}; }
  static constexpr Vec3 Right() { return {1, 0, 0}; }

  Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vec3& operator-=(Vec3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vec3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  bool operator==(const Vec3&) const = default;

  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  float SqrLength() const { return x * x + y * y + z * z; }
  Vec3 Normalized() const;
  bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};
inline Vec3 operator*(float s, Vec3 v) {
  return v * s;
}

inline Vec3 Vec3::Normalized() const {
  float len = Length();
  if (len < 1e-6f) return Vec3::Zero();
  return *this / len;
}

inline float Dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Component-wise product.
inline Vec3 Scale(Vec3 a, Vec3 b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline float Distance(Vec3 a, Vec3 b) {
  return (a - b).Length();
}
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
  t = Clamp01(t);
  return a + (b - a) * t;
}
// Reflects a direction off a plane with normal n (n need not be unit length).
inline Vec3 Reflect(Vec3 dir, Vec3 n) {
  return dir - n * (2.0f * Dot(n, dir));
}
// Angle in degrees between two directions, 0..180.
float Angle(Vec3 a, Vec3 b);
// Critically damped spring towards target; velocity is kept by the caller.
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = INFINITY);

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quat Identity() { return {0, 0, 0, 1}; }

  Quat operator*(Quat o) const;
  Vec3 operator*(Vec3 v) const;  // rotates v
  bool operator==(const Quat&) const = default;

  Quat Normalized() const;
  Quat Inverse() const;  // conjugate of a unit quaternion
  Vec3 Forward() const { return *this * Vec3::Forward(); }
  Vec3 Up() const { return *this * Vec3::Up(); }
  Vec3 Right() const { return *this * Vec3::Right(); }
  // Euler angles in degrees, applied z, then x, then y (yaw last).
  Vec3 EulerAngles() const;
  float Yaw() const;  // degrees in [0, 360)
  bool IsFinite() const;
};

inline Quat Quat::operator*(Quat o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

inline Vec3 Quat::operator*(Vec3 v) const {
  Vec3 u{x, y, z};
  Vec3 t = Cross(u, v) * 2.0f;
  return v + t * w + Cross(u, t);
}

inline Quat Quat::Normalized() const {
  float n = std::sqrt(x * x + y * y + z * z + w * w);
  if (n < 1e-12f || !std::isfinite(n)) return Identity();
  return {x / n, y / n, z / n, w / n};
}

inline Quat Quat::Inverse() const {
  return {-x, -y, -z, w};
}

Quat AngleAxis(float degrees, Vec3 axis);
Quat Euler(float xDeg, float yDeg, float zDeg);
inline Quat Euler(Vec3 e) {
  return Euler(e.x, e.y, e.z);
}
inline Quat YawRotation(float yawDeg) {
  return AngleAxis(yawDeg, Vec3::Up());
}
// Rotation whose forward axis is `forward` and whose up axis is as close to `up`
// as the forward allows. A zero forward gives the identity.
Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
Quat FromToRotation(Vec3 from, Vec3 to);
float Dot(Quat a, Quat b);
// Angle in degrees between two rotations, 0..180.
float Angle(Quat a, Quat b);
Quat Slerp(Quat a, Quat b, float t);
Quat Lerp(Quat a, Quat b, float t);  // normalised linear interpolation

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
};

}  // namespace hl
