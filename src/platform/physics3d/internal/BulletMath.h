/*
 * Converts vectors and rotations between the engine's types and Bullet's, narrowing Bullet's
 * scalars to float.
 */
#pragma once
// Private to physics3d: conversions between our math types and Bullet's.
#include "platform/core/Math.h"

#include <btBulletDynamicsCommon.h>

namespace orb::physics3d {

inline btVector3 ToBullet(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBullet(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 FromBullet(const btVector3& v) {
  return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline Quat FromBullet(const btQuaternion& q) {
  // Quat takes w first, Bullet's constructor takes it last.
  return Quat{static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z())}
      .Normalized();
}
// Compares exactly, without tolerance: q and -q differ here although they describe the same
// rotation.
inline bool SameRotation(Quat a, Quat b) { return a.w == b.w && a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace orb::physics3d
