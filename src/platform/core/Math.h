#pragma once
#include <cmath>

namespace orb {

/// A 2D vector in world units or pixels, depending on the caller.
struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
  float Length() const { return std::sqrt(x * x + y * y); }
};

/// A 3D vector; world space is right-handed with y up and the camera looking along +z.
struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend Vec3 operator*(float s, Vec3 a) { return a * s; }
  friend bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  /// Unit vector in the same direction, or the zero vector when too short to normalise (or not
  /// finite). A vector too long for its squares (past about 1e19) is scaled down first, so a
  /// huge accelerometer reading keeps its direction.
  Vec3 Normalized() const {
    float l = Length();
    if (!std::isfinite(l)) {
      float m = std::fmax(std::fabs(x), std::fmax(std::fabs(y), std::fabs(z)));
      if (!std::isfinite(m) || !(m > 0)) return {};
      Vec3 s{x / m, y / m, z / m};
      l = s.Length();
      return std::isfinite(l) ? Vec3{s.x / l, s.y / l, s.z / l} : Vec3{};
    }
    return l > 1e-5f ? Vec3{x / l, y / l, z / l} : Vec3{};
  }
  static Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
};

/// A unit quaternion rotation.
struct Quat {
  float w = 1, x = 0, y = 0, z = 0;

  static Quat Identity() { return {}; }
  /// Rotation of `degrees` about the unit `axis`.
  static Quat AngleAxis(float degrees, Vec3 axis) {
    Vec3 a = axis.Normalized();
    float h = degrees * 0.5f * 3.14159265358979f / 180.f;
    float s = std::sin(h);
    return {std::cos(h), a.x * s, a.y * s, a.z * s};
  }
  /// Euler angles in degrees, applied z, then x, then y (the usual game-engine order).
  static Quat Euler(float xDeg, float yDeg, float zDeg) {
    return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1});
  }
  friend Quat operator*(Quat a, Quat b) {
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
  }
  friend Vec3 operator*(Quat q, Vec3 v) {
    Vec3 u{q.x, q.y, q.z};
    Vec3 t = Vec3::Cross(u, v) * 2.f;
    return v + t * q.w + Vec3::Cross(u, t);
  }
  Quat Inverse() const { return {w, -x, -y, -z}; }
  Quat Normalized() const {
    float l = std::sqrt(w * w + x * x + y * y + z * z);
    return l > 0 ? Quat{w / l, x / l, y / l, z / l} : Quat{};
  }
  /// The rotation about the z axis, in degrees (for 2D bodies).
  float ZAngleDegrees() const {
    return std::atan2(2.f * (w * z + x * y), 1.f - 2.f * (y * y + z * z)) * 180.f / 3.14159265358979f;
  }
};

inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace orb
