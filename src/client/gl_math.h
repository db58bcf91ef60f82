#pragma once
// Column-major 4x4 matrices for the renderer, in the engine's conventions
// (y up, forward +z). The view matrix mirrors z so that the camera looks down
// OpenGL's -z; front faces therefore wind clockwise on screen.
#include "engine/math.h"

namespace hl {

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
};

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[col * 4 + row]
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
};

Mat4 operator*(const Mat4& a, const Mat4& b);
Vec4 operator*(const Mat4& a, Vec4 v);
// Translation, then rotation, then scale applied to a point: T * R * S.
Mat4 Compose(Vec3 translation, Quat rotation, Vec3 scale);
Mat4 Perspective(float fovYDegrees, float aspect, float nearClip, float farClip);
// World to OpenGL eye space for a camera at `position` turned by `rotation`.
Mat4 ViewMatrix(Vec3 position, Quat rotation);
// Inverse transpose of the upper 3x3, column-major, for turning normals.
void NormalMatrix(const Mat4& model, float out[9]);

}  // namespace hl
