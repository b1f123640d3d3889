target_sources(orb_platform PRIVATE
  platform/physics3d/Collider.cpp
  platform/physics3d/Physics3DWorld.cpp
  platform/physics3d/Rigidbody.cpp
  platform/physics3d/internal/ContactTracker.cpp
)
