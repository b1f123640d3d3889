target_sources(orb_platform PRIVATE
  platform/physics2d/Collider2D.cpp
  platform/physics2d/Physics2DWorld.cpp
  platform/physics2d/Rigidbody2D.cpp
  platform/physics2d/internal/ContactQueue.cpp
)
