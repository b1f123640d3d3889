#include "platform/physics2d/Physics2DWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/Log.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/physics2d/internal/Body.h"
#include "platform/physics2d/internal/ContactQueue.h"
#include "platform/core/internal/WorldComponentImpl.h"

namespace orb {

using physics2d::Body;
using physics2d::FixtureSlot;
using physics2d::FixtureSpec;

namespace {

constexpr float kMinExtent = 1e-3f;
constexpr float kMinMass = 1e-4f;
constexpr float kRadiansPerDegree = 3.14159265358979f / 180.f;

b2BodyType ToBox2D(Rigidbody2D::BodyType type) {
  switch (type) {
    case Rigidbody2D::BodyType::Static: return b2_staticBody;
    case Rigidbody2D::BodyType::Kinematic: return b2_kinematicBody;
    case Rigidbody2D::BodyType::Dynamic: return b2_dynamicBody;
  }
  return b2_dynamicBody;
}

b2BodyType DesiredType(const Body& b) { return b.rigidbody ? ToBox2D(b.rigidbody->bodyType()) : b2_staticBody; }

float MassOf(const Rigidbody2D& rb) { return std::max(rb.mass(), kMinMass); }

FixtureSpec Desired(const Collider2D& c, const GameObject& object) {
  Vec3 s = object.transform().lossyScale();
  return {c.Shape(), c.isTrigger(), {s.x, s.y}};
}

// The body angle in radians for an object's world rotation (its turn about z).
float AngleOf(Quat rotation) { return rotation.ZAngleDegrees() * kRadiansPerDegree; }

b2Fixture* BuildFixture(b2Body& body, const FixtureSpec& s) {
  b2FixtureDef def;
  def.isSensor = s.trigger;
  def.density = 1;  // the real density follows from the body's mass once all fixtures are in place
  b2Vec2 center(s.shape.offset.x * s.scale.x, s.shape.offset.y * s.scale.y);
  if (s.shape.kind == Collider2DShape::Kind::Circle) {
    b2CircleShape circle;
    float scale = std::max(std::fabs(s.scale.x), std::fabs(s.scale.y));
    circle.m_radius = std::max(std::fabs(s.shape.dimensions.x) * scale, kMinExtent);
    circle.m_p = center;
    def.shape = &circle;
    return body.CreateFixture(&def);
  }
  b2PolygonShape box;
  float hx = std::max(std::fabs(s.shape.dimensions.x * s.scale.x) * 0.5f, kMinExtent);
  float hy = std::max(std::fabs(s.shape.dimensions.y * s.scale.y) * 0.5f, kMinExtent);
  box.SetAsBox(hx, hy, center, 0);
  def.shape = &box;
  return body.CreateFixture(&def);
}

// Wakes every body near a new shape: Box2D only updates contacts of awake bodies, so a shape that
// appears over a sleeping one (a trigger turned solid, a rescaled wall) would go unnoticed.
class WakeOverlaps : public b2QueryCallback {
 public:
  bool ReportFixture(b2Fixture* fixture) override {
    fixture->GetBody()->SetAwake(true);
    return true;
  }
};

}  // namespace

struct Physics2DWorld::Impl {
  physics2d::ContactQueue contacts;  // declared first: the world points at it
  b2World world{b2Vec2(0.f, -9.81f)};
  // Creation order: the sync and the write-back walk bodies in this order, which keeps steps repeatable.
  std::vector<std::unique_ptr<Body>> bodies;
  std::vector<physics2d::ContactQueue::Pair> delivering;
  Vec2 gravity{0, -9.81f};

  Body& BodyOf(GameObject& object) {
    for (auto& b : bodies)
      if (b->object == &object) return *b;
    auto b = std::make_unique<Body>();
    b->object = &object;
    bodies.push_back(std::move(b));
    return *bodies.back();
  }

  // Removes the record once neither kind of component holds it.
  void DropIfUnused(Body& b) {
    if (b.rigidbody || !b.fixtures.empty()) return;
    if (b.body) world.DestroyBody(b.body);
    bodies.erase(std::find_if(bodies.begin(), bodies.end(), [&](auto& p) { return p.get() == &b; }));
  }

  // Brings the body to where user code or a moved parent put its object.
  void SyncPose(Body& b) {
    const Transform& t = b.object->transform();
    Vec3 p = t.position();
    Quat q = t.rotation();
    if (p == b.seenPosition && q.w == b.seenRotation.w && q.x == b.seenRotation.x && q.y == b.seenRotation.y &&
        q.z == b.seenRotation.z)
      return;
    b.body->SetTransform(b2Vec2(p.x, p.y), AngleOf(q));
    b.body->SetAwake(true);  // no-op for static bodies
    b.seenPosition = p;
    b.seenRotation = q;
  }

  void SyncFixtures(Body& b) {
    for (FixtureSlot& slot : b.fixtures) {
      FixtureSpec want = Desired(*slot.collider, *b.object);
      if (slot.fixture && want == slot.built) continue;
      // A flag or size change gets a fresh fixture: Box2D keeps an old contact's touching state,
      // and a new fixture makes every overlap a first contact on the next step.
      if (slot.fixture) b.body->DestroyFixture(slot.fixture);
      slot.fixture = BuildFixture(*b.body, want);
      slot.built = want;
      b.appliedMass = -1;
      b.body->SetAwake(true);
      b2AABB box;
      slot.fixture->GetShape()->ComputeAABB(&box, b.body->GetTransform(), 0);
      WakeOverlaps wake;
      world.QueryAABB(&wake, box);
    }
  }

  // Spreads the mass over the fixtures' area so that the body weighs exactly the given mass.
  void ApplyMass(Body& b, float mass) {
    float area = 0;
    for (FixtureSlot& slot : b.fixtures) {
      b2MassData unit;
      slot.fixture->GetShape()->ComputeMass(&unit, 1.f);
      area += unit.mass;
    }
    float density = area > 0 ? mass / area : 1.f;
    for (FixtureSlot& slot : b.fixtures) slot.fixture->SetDensity(density);
    b.body->ResetMassData();
    b2MassData data;
    b.body->GetMassData(&data);
    if (data.mass > 0) data.I *= mass / data.mass;
    data.mass = mass;
    b.body->SetMassData(&data);
    b.appliedMass = mass;
  }

  void WriteBack(Body& b) {
    b2Body& body = *b.body;
    if (body.GetType() != b2_dynamicBody || !body.IsEnabled() || !body.IsAwake() || b.object->destroyed()) return;
    b2Vec2 p = body.GetPosition();
    Transform& t = b.object->transform();
    t.SetPosition({p.x, p.y, t.position().z});
    t.SetRotation(Quat::AngleAxis(body.GetAngle() / kRadiansPerDegree, {0, 0, 1}));
    // What the transform reads back (rounded through a parent) is what the next sync compares with.
    b.seenPosition = t.position();
    b.seenRotation = t.rotation();
  }
};

Physics2DWorld::Physics2DWorld(Engine&) : impl_(std::make_unique<Impl>()) {
  impl_->world.SetContactListener(&impl_->contacts);
}

Physics2DWorld::~Physics2DWorld() {
  // Objects normally go first; any component still holding a body forgets this world. The b2World
  // frees the Box2D bodies itself.
  for (auto& b : impl_->bodies) {
    for (FixtureSlot& slot : b->fixtures) {
      slot.collider->world_ = nullptr;
      slot.collider->body_ = nullptr;
    }
    if (b->rigidbody) {
      b->rigidbody->world_ = nullptr;
      b->rigidbody->body_ = nullptr;
    }
  }
  impl_->bodies.clear();
}

void Physics2DWorld::SetGravity(Vec2 gravity) {
  if (gravity == impl_->gravity) return;
  impl_->gravity = gravity;
  // Box2D applies gravity to awake bodies only.
  for (auto& b : impl_->bodies)
    if (b->body && b->body->GetType() == b2_dynamicBody) b->body->SetAwake(true);
  impl_->world.SetGravity(b2Vec2(gravity.x, gravity.y));
}

Vec2 Physics2DWorld::gravity() const { return impl_->gravity; }

int Physics2DWorld::bodyCount() const {
  return static_cast<int>(std::count_if(impl_->bodies.begin(), impl_->bodies.end(),
                                        [](auto& b) { return b->body && b->body->IsEnabled(); }));
}

void Physics2DWorld::Attach(Collider2D& collider) {
  Body& b = impl_->BodyOf(collider.gameObject());
  b.fixtures.push_back({&collider});
  collider.body_ = &b;
}

void Physics2DWorld::Attach(Rigidbody2D& rigidbody) {
  Body& b = impl_->BodyOf(rigidbody.gameObject());
  if (!ClaimSlot(b.rigidbody, rigidbody, "Physics2D", "Rigidbody2D")) return;
  b.appliedMass = -1;
  rigidbody.body_ = &b;
}

void Physics2DWorld::Detach(Collider2D& collider) {
  Body* b = collider.body_;
  collider.body_ = nullptr;
  if (!b) return;
  assert(!impl_->world.IsLocked());
  auto it = std::find_if(b->fixtures.begin(), b->fixtures.end(), [&](auto& s) { return s.collider == &collider; });
  if (it == b->fixtures.end()) return;
  if (it->fixture) b->body->DestroyFixture(it->fixture);
  b->fixtures.erase(it);
  b->appliedMass = -1;
  impl_->DropIfUnused(*b);
}

void Physics2DWorld::Detach(Rigidbody2D& rigidbody) {
  Body* b = rigidbody.body_;
  rigidbody.body_ = nullptr;
  if (!b) return;
  assert(!impl_->world.IsLocked());
  b->rigidbody = nullptr;
  b->appliedMass = -1;
  impl_->DropIfUnused(*b);
}

bool Physics2DWorld::Ensure(Body& b) {
  GameObject& object = *b.object;
  // Only contact recording runs inside a step, so this is a programmer error; leave Box2D alone.
  assert(!impl_->world.IsLocked());
  if (impl_->world.IsLocked()) return b.body != nullptr;
  b2BodyType type = DesiredType(b);
  bool fresh = !b.body;
  if (fresh) {
    if (object.destroyed()) return false;
    const Transform& t = object.transform();
    b2BodyDef def;
    def.type = type;
    b.seenPosition = t.position();
    b.seenRotation = t.rotation();
    def.position.Set(b.seenPosition.x, b.seenPosition.y);
    def.angle = AngleOf(b.seenRotation);
    def.enabled = false;  // enabled below once shapes and mass are in place
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&b);
    b.body = impl_->world.CreateBody(&def);
    b.appliedMass = -1;
  }
  b2Body& body = *b.body;
  if (body.GetType() != type) {
    body.SetType(type);
    b.appliedMass = -1;
  }
  impl_->SyncPose(b);
  impl_->SyncFixtures(b);
  Rigidbody2D* rb = b.rigidbody;
  if (type == b2_dynamicBody && rb && MassOf(*rb) != b.appliedMass) impl_->ApplyMass(b, MassOf(*rb));
  if (rb && body.GetGravityScale() != rb->gravityScale()) {
    body.SetGravityScale(rb->gravityScale());
    body.SetAwake(true);
  }
  bool live = !object.destroyed() && object.activeInHierarchy();
  if (body.IsEnabled() != live) body.SetEnabled(live);
  if (fresh && rb) {
    // Values given before the body existed.
    Vec2 v = rb->pendingVelocity_;
    if (v.x != 0 || v.y != 0) body.SetLinearVelocity(b2Vec2(v.x, v.y));
    if (rb->pendingAngularVelocity_ != 0) body.SetAngularVelocity(rb->pendingAngularVelocity_ * kRadiansPerDegree);
    Vec2 f = rb->pendingForce_;
    if (f.x != 0 || f.y != 0) body.ApplyForceToCenter(b2Vec2(f.x, f.y), true);
    rb->pendingVelocity_ = {};
    rb->pendingAngularVelocity_ = 0;
    rb->pendingForce_ = {};
  }
  return true;
}

void Physics2DWorld::PhysicsStep(float dt) {
  // Ensure neither adds nor removes records, so plain iteration is safe.
  for (auto& b : impl_->bodies) Ensure(*b);
  impl_->world.Step(dt, kVelocityIterations, kPositionIterations);
  for (auto& b : impl_->bodies)
    if (b->body) impl_->WriteBack(*b);
}

namespace {

// Calls every behaviour of `self` with `other`, checking right before each call that `self` is
// neither destroyed nor inactive (a handler may destroy either object); handlers may add
// components, so the list is re-read on every turn. A scene switched inside a handler frees the
// objects, which the tokens tell.
void Deliver(const physics2d::ContactQueue::Side& self, const physics2d::ContactQueue::Side& other) {
  for (size_t i = 0;; ++i) {
    auto selfLife = self.life.lock();
    if (!selfLife || selfLife->destroyed || other.life.expired()) return;
    GameObject& s = *self.object;
    if (!s.activeInHierarchy() || i >= s.components().size()) return;
    if (auto* behaviour = dynamic_cast<Behaviour*>(s.components()[i].get())) behaviour->OnCollisionEnter2D(*other.object);
  }
}

}  // namespace

void Physics2DWorld::AfterPhysicsStep() {
  auto& pairs = impl_->delivering;
  impl_->contacts.TakeInto(pairs);
  // Index loop over a list no handler can reach: handlers may create and destroy bodies freely.
  for (size_t i = 0; i < pairs.size(); ++i) {
    Deliver(pairs[i].a, pairs[i].b);
    Deliver(pairs[i].b, pairs[i].a);
  }
  pairs.clear();
}

void Physics2DWorld::OnSceneChanged() { impl_->contacts.Clear(); }

// The registration plumbing of the two components of this world (see WorldComponent.h).
template class WorldComponent<Collider2D, Physics2DWorld, physics2d::Body>;
template class WorldComponent<Rigidbody2D, Physics2DWorld, physics2d::Body>;

}  // namespace orb
