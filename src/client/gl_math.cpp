/*
 * Builds the matrices that take a vertex from model space through world and eye space to clip
 * space, and the matching one for normals. Vectors are columns, so in a product the right-hand
 * matrix acts first: Perspective * ViewMatrix * Compose. The functions share no state.
 */
#include "client/gl_math.h"

#include <cmath>

namespace hl {

Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, c);
      r.at(row, c) = s;
    }
  return r;
}

Vec4 operator*(const Mat4& a, Vec4 v) {
  return {a.at(0, 0) * v.x + a.at(0, 1) * v.y + a.at(0, 2) * v.z + a.at(0, 3) * v.w,
          a.at(1, 0) * v.x + a.at(1, 1) * v.y + a.at(1, 2) * v.z + a.at(1, 3) * v.w,
          a.at(2, 0) * v.x + a.at(2, 1) * v.y + a.at(2, 2) * v.z + a.at(2, 3) * v.w,
          a.at(3, 0) * v.x + a.at(3, 1) * v.y + a.at(3, 2) * v.z + a.at(3, 3) * v.w};
}

Mat4 Compose(Vec3 t, Quat q, Vec3 s) {
  // Each column is where a scaled unit axis lands after the rotation, which gives R * S without a
  // matrix product.
  Vec3 cx = q * Vec3{s.x, 0, 0};
  Vec3 cy = q * Vec3{0, s.y, 0};
  Vec3 cz = q * Vec3{0, 0, s.z};
  Mat4 r;
  r.m[0] = cx.x, r.m[1] = cx.y, r.m[2] = cx.z, r.m[3] = 0;
  r.m[4] = cy.x, r.m[5] = cy.y, r.m[6] = cy.z, r.m[7] = 0;
  r.m[8] = cz.x, r.m[9] = cz.y, r.m[10] = cz.z, r.m[11] = 0;
  r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z, r.m[15] = 1;
  return r;
}

Mat4 Perspective(float fovY, float aspect, float n, float f) {
  float t = 1.0f / std::tan(fovY * kDeg2Rad * 0.5f);
  Mat4 r;
  r.m[0] = t / aspect;
  r.m[5] = t;
  // Maps eye z = -n to depth -1 and z = -f to +1 after the divide by w, which the -1 below sets to
  // -z. n and f must differ, and n must be above 0 for a usable depth range.
  r.m[10] = (f + n) / (n - f);
  r.m[11] = -1;
  r.m[14] = 2 * f * n / (n - f);
  // A new Mat4 is the identity, so this 1 has to be cleared.
  r.m[15] = 0;
  return r;
}

Mat4 ViewMatrix(Vec3 p, Quat q) {
  Quat inv = q.Inverse();
  Vec3 cx = inv * Vec3{1, 0, 0}, cy = inv * Vec3{0, 1, 0}, cz = inv * Vec3{0, 0, 1};
  // The inverse of a rigid transform: undo the rotation, and turn the negated position by the same
  // inverse. For an unturned camera at the origin, a point at z = 5 gets eye z = -5.
  Vec3 t = inv * (-p);
  Mat4 r;
  // Rows 0 and 1 keep the camera's x and y; row 2 negates its z.
  r.m[0] = cx.x, r.m[1] = cx.y, r.m[2] = -cx.z, r.m[3] = 0;
  r.m[4] = cy.x, r.m[5] = cy.y, r.m[6] = -cy.z, r.m[7] = 0;
  r.m[8] = cz.x, r.m[9] = cz.y, r.m[10] = -cz.z, r.m[11] = 0;
  r.m[12] = t.x, r.m[13] = t.y, r.m[14] = -t.z, r.m[15] = 1;
  return r;
}

void NormalMatrix(const Mat4& a, float out[9]) {
  float m00 = a.at(0, 0), m01 = a.at(0, 1), m02 = a.at(0, 2);
  float m10 = a.at(1, 0), m11 = a.at(1, 1), m12 = a.at(1, 2);
  float m20 = a.at(2, 0), m21 = a.at(2, 1), m22 = a.at(2, 2);
  // The cofactor matrix is the inverse transpose up to 1/det; only the sign
  // of det matters because the shader normalises.
  float c00 = m11 * m22 - m12 * m21, c01 = m12 * m20 - m10 * m22, c02 = m10 * m21 - m11 * m20;
  float c10 = m02 * m21 - m01 * m22, c11 = m00 * m22 - m02 * m20, c12 = m01 * m20 - m00 * m21;
  float c20 = m01 * m12 - m02 * m11, c21 = m02 * m10 - m00 * m12, c22 = m00 * m11 - m01 * m10;
  float det = m00 * c00 + m01 * c01 + m02 * c02;
  // A mirroring scale makes det negative and would turn normals inward. Scale (-1, 1, 1) has
  // cofactors (1, -1, -1), and the sign makes them (-1, 1, 1). Nothing is divided by det, so a
  // flattened model still gives finite values.
  float s = det < 0 ? -1.0f : 1.0f;
  // Column-major: out[col * 3 + row] = cofactor(row, col).
  out[0] = c00 * s, out[1] = c10 * s, out[2] = c20 * s;
  out[3] = c01 * s, out[4] = c11 * s, out[5] = c21 * s;
  out[6] = c02 * s, out[7] = c12 * s, out[8] = c22 * s;
}

}  // namespace hl
