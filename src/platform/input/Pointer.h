#pragma once
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Order.h"

namespace orb {

/// One raw event of the primary pointer (mouse button 1 or the first finger), in target
/// pixels with the origin at the top-left, as the window reports it.
struct PointerEvent {
  enum class Phase { Down, Move, Up } phase = Phase::Move;
  Vec2 position{};
};

/// An engine system that takes pointer events (the overlay UI, the ad overlay). The input system
/// offers each event to the sinks in descending SinkOrder (order::sink) until one consumes it.
class PointerSink {
 public:
  virtual ~PointerSink() = default;
  virtual int SinkOrder() const = 0;
  /// Returns true when the event was consumed and must not reach lower sinks.
  virtual bool OnPointer(const PointerEvent& event) = 0;
};

/// Queues pointer events between frames and routes them at frame start; keeps the primary
/// pointer's position and the accelerometer reading.
class InputSystem : public EngineSystem {
 public:
  explicit InputSystem(Engine& engine) : engine_(engine) {}
  int Order() const override { return order::system::kInput; }
  void BeginFrame() override { Dispatch(); }

  void Queue(const PointerEvent& e) { queue_.push_back(e); }
  /// Routes every queued event now (the app calls it while the engine is suspended, so the
  /// ad overlay still gets its clicks). Back presses queued so far become this frame's; while
  /// the engine is suspended they are dropped with the frame that sees them.
  void Dispatch();

  /// Queues one press of the back key (Escape on a desktop, a phone's back key).
  void QueueBack() { ++backQueued_; }
  /// The back key was pressed before this frame: true for the whole of one frame, however
  /// often it was pressed, so every controller that looks sees the same answer.
  bool backPressed() const { return backPressed_; }

  /// The primary pointer's last position in target pixels, origin bottom-left (as the camera
  /// conversions expect).
  Vec2 pointerPosition() const { return {lastTopLeft_.x, static_cast<float>(engine_.screenHeight()) - lastTopLeft_.y}; }
  /// The same, origin top-left.
  Vec2 pointerPositionTopLeft() const { return lastTopLeft_; }
  bool pointerDown() const { return down_; }

  /// Accelerometer reading in g; (0, -1, 0) when the device is upright (and with no sensor).
  Vec3 acceleration() const { return acceleration_; }
  void SetAcceleration(Vec3 a) { acceleration_ = a; }

 private:
  Engine& engine_;
  std::vector<PointerEvent> queue_;
  Vec2 lastTopLeft_{};
  bool down_ = false;
  int backQueued_ = 0;
  bool backPressed_ = false;
  Vec3 acceleration_{0, -1, 0};
};

}  // namespace orb
