#pragma once
// Small value types shared by every layer: 2D/3D/4D vectors and RGBA colours, all single precision.
// Header-only and dependency-free. Rotations are Euler angles held in a Vec3, in degrees.
// All types are aggregates: Vec2{1, 2}, Vec3{.x = 1}; members not given are 0 (Color alpha is 1).
#include <cmath>
#include <type_traits>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;
// Two conversions kept to the digits they were made with, so that stored levels and recorded
// hints come out the same to the last bit: obstacles' rotations in level records turn into
// directions with 57.29578 (one float above kRadToDeg), and the angle of a line (EzMath) with
// 57.2958.
inline constexpr float kRadToDegLevelRecords = 57.29578f;
inline constexpr float kRadToDegSixDigits = 57.2958f;

// Below this length a vector counts as zero and normalises to zero instead of to NaN.
inline constexpr float kNormalizeEpsilon = 1e-5f;

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vec2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }
    constexpr float LengthSquared() const { return x * x + y * y; }
    float Length() const { return std::sqrt(LengthSquared()); }
    // Unit vector in the same direction; (0, 0) for a (near-)zero vector.
    Vec2 Normalized() const {
        const float len = Length();
        return len > kNormalizeEpsilon ? Vec2{x / len, y / len} : Vec2{};
    }
    constexpr bool operator==(const Vec2&) const = default;
};

// Both coordinates are finite (not NaN, not infinite).
inline bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vec3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    constexpr float LengthSquared() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(LengthSquared()); }
    // Unit vector in the same direction; (0, 0, 0) for a (near-)zero vector.
    Vec3 Normalized() const {
        const float len = Length();
        return len > kNormalizeEpsilon ? Vec3{x / len, y / len, z / len} : Vec3{};
    }
    constexpr bool operator==(const Vec3&) const = default;
};

struct Vec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vec4& operator+=(Vec4 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    constexpr Vec4& operator-=(Vec4 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        w -= o.w;
        return *this;
    }
    constexpr Vec4& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    constexpr Vec4& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }
    constexpr float LengthSquared() const { return x * x + y * y + z * z + w * w; }
    float Length() const { return std::sqrt(LengthSquared()); }
    Vec4 Normalized() const {
        const float len = Length();
        return len > kNormalizeEpsilon ? Vec4{x / len, y / len, z / len, w / len} : Vec4{};
    }
    constexpr bool operator==(const Vec4&) const = default;
};

// Channels are linear floats, nominally in [0, 1]; nothing here clamps them.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    // From 0..255 channel values, e.g. FromBytes(177, 221, 254).
    static constexpr Color FromBytes(float r8, float g8, float b8, float a8 = 255.0f) {
        return Color{r8 / 255.0f, g8 / 255.0f, b8 / 255.0f, a8 / 255.0f};
    }

    constexpr Color& operator+=(Color o) {
        r += o.r;
        g += o.g;
        b += o.b;
        a += o.a;
        return *this;
    }
    constexpr Color& operator-=(Color o) {
        r -= o.r;
        g -= o.g;
        b -= o.b;
        a -= o.a;
        return *this;
    }
    constexpr Color& operator*=(float s) {
        r *= s;
        g *= s;
        b *= s;
        a *= s;
        return *this;
    }
    constexpr Color& operator/=(float s) {
        r /= s;
        g /= s;
        b /= s;
        a /= s;
        return *this;
    }
    constexpr bool operator==(const Color&) const = default;
};

// Binary and unary operators, built on the compound forms above (all four types alike).
template <typename T>
concept MathValue = std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4> ||
    std::is_same_v<T, Color>;

template <MathValue T>
constexpr T operator+(T a, T b) {
    return a += b;
}
template <MathValue T>
constexpr T operator-(T a, T b) {
    return a -= b;
}
template <MathValue T>
constexpr T operator-(T a) {
    return a *= -1.0f;
}
template <MathValue T>
constexpr T operator*(T a, float s) {
    return a *= s;
}
template <MathValue T>
constexpr T operator*(float s, T a) {
    return a *= s;
}
template <MathValue T>
constexpr T operator/(T a, float s) {
    return a /= s;
}

constexpr float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
constexpr float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr float Dot(Vec4 a, Vec4 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// z of the 3D cross product of (a, 0) and (b, 0): positive when b lies counter-clockwise of a.
constexpr float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}
constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Component-wise product.
constexpr Vec2 Scale(Vec2 a, Vec2 b) {
    return Vec2{a.x * b.x, a.y * b.y};
}
constexpr Vec3 Scale(Vec3 a, Vec3 b) {
    return Vec3{a.x * b.x, a.y * b.y, a.z * b.z};
}

template <MathValue T>
requires(!std::is_same_v<T, Color>) float Distance(T a, T b) {
    return (a - b).Length();
}

// a + (b - a) * t without clamping t; t = 0 gives a, t = 1 gives b.
template <MathValue T>
constexpr T Lerp(T a, T b, float t) {
    return a + (b - a) * t;
}
constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

constexpr Vec3 ToVec3(Vec2 v, float z = 0.0f) {
    return Vec3{v.x, v.y, z};
}
constexpr Vec2 ToVec2(Vec3 v) {
    return Vec2{v.x, v.y};
}

}  // namespace engine
