#pragma once
// The three orders of the engine, each slot named once, with why it sits where it does. A new
// system, layer or pointer sink takes a slot here rather than a number of its own.

namespace orb::order {

/// EngineSystem::Order(): the systems take their frame calls (frame start, physics step, contact
/// delivery, scene change) in ascending order.
namespace system {
/// Routes the pointer events queued since the last frame before anything moves.
inline constexpr int kInput = 0;
/// The physics worlds step once the pointer is routed (a drop acts in the frame of its release),
/// 2D before 3D.
inline constexpr int kPhysics2D = 10;
inline constexpr int kPhysics3D = 20;
/// Every system that does not say otherwise (audio, drawing lists).
inline constexpr int kDefault = 50;
/// The ad systems take no frame calls; they come after the game's own, the network first, then
/// the full-screen overlay and the banner that show what it serves.
inline constexpr int kAdNetwork = 90;
inline constexpr int kAdOverlay = 91;
inline constexpr int kBanner = 92;
}  // namespace system

/// RenderLayer::LayerOrder(): the display draws the layers in ascending order, each over the last.
namespace layer {
/// The world, drawn first over the main camera's background.
inline constexpr int kWorld = 0;
/// The overlay widgets, over the world.
inline constexpr int kOverlay = 100;
/// Toasts, over every screen of the game.
inline constexpr int kToasts = 900;
/// The banner ad, over the game and its toasts.
inline constexpr int kBanner = 950;
/// A full-screen ad covers the whole app.
inline constexpr int kFullScreenAd = 1000;
}  // namespace layer

/// PointerSink::SinkOrder(): each pointer event is offered to the sinks in descending order until
/// one consumes it.
namespace sink {
/// The overlay widgets, before the world's own use of the pointer.
inline constexpr int kOverlay = 100;
/// A full-screen ad takes every event while it shows.
inline constexpr int kFullScreenAd = 1000;
}  // namespace sink

}  // namespace orb::order
