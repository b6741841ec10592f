/*
 * Builds and combines the matrices that place objects in the world and project them to the screen.
 * Vectors are columns, so in a product the right-hand matrix acts first. The factories start from
 * the identity that a default Mat4 holds and overwrite just the cells they need. Affine matrices
 * go through TransformPoint and TransformVector, which ignore the bottom row; projections need the
 * Vec4 product, which keeps w.
 */
#pragma once
// Column-major 4x4 matrix for affine transforms and projections (matches GL's layout).
#include <array>
#include <cmath>

#include "engine/core/Math.h"

namespace engine {

struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // Columns lie one after another: row 1 of column 3 is m[3 * 4 + 1] = m[13], the y translation.
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    static Mat4 Identity() { return Mat4{}; }
    static Mat4 Translate(Vec3 t) {
        Mat4 r;
        r.at(0, 3) = t.x;
        r.at(1, 3) = t.y;
        r.at(2, 3) = t.z;
        return r;
    }
    static Mat4 Scale(Vec3 s) {
        Mat4 r;
        r.at(0, 0) = s.x;
        r.at(1, 1) = s.y;
        r.at(2, 2) = s.z;
        return r;
    }
    // A positive angle turns +y towards +z.
    static Mat4 RotateX(float deg) {
        Mat4 r;
        const float c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad);
        r.at(1, 1) = c;
        r.at(1, 2) = -s;
        r.at(2, 1) = s;
        r.at(2, 2) = c;
        return r;
    }
    // A positive angle turns +z towards +x, which is why the minus sign sits in the lower row
    // here.
    static Mat4 RotateY(float deg) {
        Mat4 r;
        const float c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad);
        r.at(0, 0) = c;
        r.at(0, 2) = s;
        r.at(2, 0) = -s;
        r.at(2, 2) = c;
        return r;
    }
    // A positive angle turns +x towards +y, counter-clockwise with x to the right and y up.
    static Mat4 RotateZ(float deg) {
        Mat4 r;
        const float c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad);
        r.at(0, 0) = c;
        r.at(0, 1) = -s;
        r.at(1, 0) = s;
        r.at(1, 1) = c;
        return r;
    }
    // Euler angles in degrees, applied z first, then x, then y.
    static Mat4 RotateEuler(Vec3 deg);
    // Translation * rotation * scale.
    static Mat4 TRS(Vec3 t, Vec3 eulerDeg, Vec3 s);
    static Mat4 Perspective(float fovYDeg, float aspect, float nearZ, float farZ);
    static Mat4 Ortho(float left, float right, float bottom, float top, float nearZ, float farZ);

    Mat4 operator*(const Mat4& o) const;
    Vec3 TransformPoint(Vec3 p) const;
    Vec3 TransformVector(Vec3 v) const;
    Vec4 operator*(Vec4 v) const;
    // General inverse; returns identity for a singular matrix.
    Mat4 Inverse() const;
};

inline Mat4 Mat4::RotateEuler(Vec3 deg) {
    // A turn about z alone gives the same result without two matrix products.
    if (deg.x == 0 && deg.y == 0) return RotateZ(deg.z);
    return RotateY(deg.y) * RotateX(deg.x) * RotateZ(deg.z);
}

inline Mat4 Mat4::TRS(Vec3 t, Vec3 eulerDeg, Vec3 s) {
    Mat4 r = RotateEuler(eulerDeg);
    // Multiplying column c by the scale of axis c equals rotation * scale, so the scale acts along
    // the object's own axes before it is turned. Writing the translation into column 3 afterwards
    // leaves it unscaled.
    for (int c = 0; c < 3; ++c) {
        const float k = c == 0 ? s.x : (c == 1 ? s.y : s.z);
        for (int row = 0; row < 3; ++row) r.at(row, c) *= k;
    }
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

// The result applies o first and this matrix second, as in parent * local. It is gathered in a
// separate matrix, so both operands stay intact while they are read.
inline Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += at(row, k) * o.at(k, c);
            r.at(row, c) = sum;
        }
    return r;
}

// Takes w as 1, so the translation counts, and does no division by w. With Translate({5, 0, 0})
// the point (1, 0, 0) becomes (6, 0, 0).
inline Vec3 Mat4::TransformPoint(Vec3 p) const {
    return Vec3{at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

// Takes w as 0: for directions and offsets, which a translation must not shift. With Translate({5,
// 0, 0}) the vector (1, 0, 0) stays as it is.
inline Vec3 Mat4::TransformVector(Vec3 v) const {
    return Vec3{at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
                at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
                at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

// Leaves the division by w to the caller; after Perspective, w holds the view-space z.
inline Vec4 Mat4::operator*(Vec4 v) const {
    return Vec4{at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z + at(0, 3) * v.w,
                at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z + at(1, 3) * v.w,
                at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z + at(2, 3) * v.w,
                at(3, 0) * v.x + at(3, 1) * v.y + at(3, 2) * v.z + at(3, 3) * v.w};
}

inline Mat4 Mat4::Perspective(float fovYDeg, float aspect, float nearZ, float farZ) {
    // Left-handed view space: the camera looks along +z (the game's convention).
    Mat4 r;
    // The distance at which half the view height is 1: a field of view of 90 degrees gives 1 /
    // tan(45) = 1.
    const float f = 1.0f / std::tan(fovYDeg * kDegToRad * 0.5f);
    // Clears the identity's ones; the one at (3, 3) would otherwise add 1 to the w that the line
    // for (3, 2) takes from z.
    r.m.fill(0);
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    // Together with the next line this maps nearZ to -1 and farZ to 1 after the division by w. For
    // near 1 and far 3 depth is (2z - 3) / z, so z = 1 gives -1 and z = 3 gives 1. The two planes
    // must differ, and nearZ must not be 0, or depth no longer varies.
    r.at(2, 2) = (farZ + nearZ) / (farZ - nearZ);
    r.at(2, 3) = -2.0f * farZ * nearZ / (farZ - nearZ);
    r.at(3, 2) = 1.0f;
    return r;
}

// Maps each range linearly onto -1 to 1, so the two bounds of a pair must differ. With l = 0 and
// r_ = 800, x = 0 gives -1 and x = 800 gives 1. In depth, z = -n gives -1 and z = -f gives 1. The
// bottom row stays that of the identity, so w remains 1.
inline Mat4 Mat4::Ortho(float l, float r_, float b, float t, float n, float f) {
    Mat4 r;
    r.at(0, 0) = 2.0f / (r_ - l);
    r.at(1, 1) = 2.0f / (t - b);
    r.at(2, 2) = -2.0f / (f - n);
    r.at(0, 3) = -(r_ + l) / (r_ - l);
    r.at(1, 3) = -(t + b) / (t - b);
    r.at(2, 3) = -(f + n) / (f - n);
    return r;
}

inline Mat4 Mat4::Inverse() const {
    const auto& a = m;
    std::array<float, 16> inv{};
    // Each entry is a signed 3x3 determinant of the source, already placed transposed, so dividing
    // them all by the determinant gives the inverse. They go to their own array because every
    // source cell is read for several entries.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first column, reusing the four entries computed for it. A pure scale of 2
    // gives inv[0] = 4 and det = 8, hence 0.5 in the result.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // The limit is absolute, so tiny scales count as singular too: a uniform scale of 1e-7 has a
    // determinant of about 1e-21 and yields the identity.
    if (std::fabs(det) < 1e-20f) return r;
    det = 1.0f / det;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * det;
    return r;
}

}  // namespace engine
