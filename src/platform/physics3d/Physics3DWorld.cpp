#include "platform/physics3d/Physics3DWorld.h"

#include "platform/core/Log.h"
#include "platform/physics3d/Collider.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/physics3d/internal/Body.h"
#include "platform/physics3d/internal/BulletMath.h"
#include "platform/physics3d/internal/ContactTracker.h"
#include "platform/core/internal/WorldComponentImpl.h"

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace orb {

using physics3d::Body;
using physics3d::BodySettings;
using physics3d::FromBullet;
using physics3d::Motion;
using physics3d::ToBullet;

namespace {

constexpr float kMinMass = 1e-4f;
constexpr float kMinExtent = 1e-4f;
constexpr float kBoxMargin = 0.04f;
// Bullet's own speed limits for sleeping. On their own they freeze items that still roll slowly,
// and tighter ones never let a pile sleep, because the solver leaves every body of a pile
// jittering at a few tenths of a unit per second on the spot. So a body also counts as moving
// while its average speed is above kRestSpeed (Impl::TrackRest).
constexpr float kSleepLinear = 0.8f;
constexpr float kSleepAngular = 1.0f;

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

std::unique_ptr<btCollisionShape> MakeShape(const BodySettings& s) {
  if (!s.hasShape) return std::make_unique<btEmptyShape>();
  Vec3 scale = Abs(s.scale);
  Vec3 d = Abs(s.shape.dimensions);
  if (s.shape.kind == ColliderShape::Kind::Sphere) {
    float r = d.x * std::max(scale.x, std::max(scale.y, scale.z));
    return std::make_unique<btSphereShape>(std::max(r, kMinExtent));
  }
  Vec3 half = Vec3::Scale(d, scale) * 0.5f;
  half = {std::max(half.x, kMinExtent), std::max(half.y, kMinExtent), std::max(half.z, kMinExtent)};
  auto box = std::make_unique<btBoxShape>(ToBullet(half));
  // Bullet keeps the margin inside the extents; a thin box needs a thinner one.
  box->setMargin(std::min(kBoxMargin, 0.2f * std::min(half.x, std::min(half.y, half.z))));
  return box;
}

// World offset of the shape's centre from the object's origin.
Vec3 CenterOffset(const BodySettings& s, Quat rotation) {
  return s.hasShape ? rotation * Vec3::Scale(s.scale, s.shape.center) : Vec3{};
}

btTransform BodyPose(const BodySettings& s, Vec3 position, Quat rotation) {
  return btTransform(ToBullet(rotation), ToBullet(position + CenterOffset(s, rotation)));
}

BodySettings Desired(const Body& b) {
  BodySettings s;
  if (const Rigidbody* rb = b.rigidbody) {
    s.motion = rb->isKinematic() ? Motion::Kinematic : Motion::Dynamic;
    s.mass = s.motion == Motion::Dynamic ? std::max(rb->mass(), kMinMass) : 0;
    s.freezePositionZ = rb->freezePositionZ();
    s.drag = std::clamp(rb->drag(), 0.f, 1.f);
    s.angularDrag = std::clamp(rb->angularDrag(), 0.f, 1.f);
  }
  if (const Collider* c = b.collider) {
    s.hasShape = true;
    s.shape = c->Shape();
    s.trigger = c->isTrigger();
    s.friction = c->friction();
    s.restitution = c->restitution();
    s.scale = b.object->transform().lossyScale();
  } else {
    s.trigger = true;  // a body without a collider touches nothing
  }
  return s;
}

bool SameShape(const BodySettings& a, const BodySettings& b) {
  return a.hasShape == b.hasShape && a.shape == b.shape && a.scale == b.scale;
}

void SetFlag(btRigidBody& r, int flag, bool on) {
  int f = r.getCollisionFlags();
  r.setCollisionFlags(on ? (f | flag) : (f & ~flag));
}

// Bullet's default pools hold 4096 contact manifolds and as many collision algorithms: 4 MB
// written through when the world is made, which a slow phone's page start paid 15 ms for. Whole
// 3D games peak at about a hundred touching pairs; any past the pools are allocated one by one.
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 1024;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  return info;
}

// Bullet's world, less the work that bodies here never need. Before each step it predicts
// every awake body's motion to find those fast enough for continuous collision, which no body
// of this world ever asks for (a drop is far slower than a radius per step). It damps and
// predicts the motion of every dynamic body, asleep or not, though a sleeping one stands still
// with its velocities held at zero. And the predicted poses only widen each moving body's
// bounds by its motion, for continuous collision too (the world turns that off): the step's
// contacts come from the bodies' poses at its start, and the bounds already reach past the
// distance at which a contact begins, so the pairs that can touch are found without them.
class SphereBoxWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void createPredictiveContacts(btScalar) override { releasePredictiveContacts(); }

  void predictUnconstraintMotion(btScalar timeStep) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody& body = *m_nonStaticRigidBodies[i];
      if (!body.isActive() || body.isStaticOrKinematicObject()) continue;
      // Bullet's applyDamping, with its factors looked up (no body here uses its additional damping).
      body.setLinearVelocity(body.getLinearVelocity() * damping_.Factor(body.getLinearDamping(), timeStep));
      body.setAngularVelocity(body.getAngularVelocity() * damping_.Factor(body.getAngularDamping(), timeStep));
    }
  }

 private:
  // Damping scales a velocity by (1 - damping) to the power of the step's length: two powf
  // calls per awake body and step in Bullet, a few percent of an awake pile's step, though the
  // bodies of a game share a handful of damping values and every step is as long as the last.
  class DampingFactors {
   public:
    btScalar Factor(btScalar damping, btScalar timeStep) {
      for (const Entry& e : entries_)
        if (e.used && e.damping == damping && e.timeStep == timeStep) return e.factor;
      Entry& e = entries_[next_];
      next_ = (next_ + 1) % entries_.size();
      e = {true, damping, timeStep, btPow(btScalar(1) - damping, timeStep)};
      return e.factor;
    }

   private:
    struct Entry {
      bool used = false;
      btScalar damping = 0, timeStep = 0, factor = 1;
    };
    std::array<Entry, 8> entries_{};
    size_t next_ = 0;
  };
  DampingFactors damping_;
};

}  // namespace

struct Physics3DWorld::Impl {
  btDefaultCollisionConfiguration configuration{PoolSizes()};
  btCollisionDispatcher dispatcher{&configuration};
  // Every item meets the walls: Bullet's default takes the general convex test (GJK) for a sphere
  // and a box, several times the cost of its direct sphere-box test.
  btSphereBoxCollisionAlgorithm::CreateFunc sphereBox;
  btSphereBoxCollisionAlgorithm::CreateFunc boxSphere;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  SphereBoxWorld world{&dispatcher, &broadphase, &solver, &configuration};
  // Creation order: the sync and the write-back walk bodies in this order.
  std::vector<std::unique_ptr<Body>> bodies;
  // Bodies let go of while contacts that name them wait for delivery; freed after it.
  std::vector<std::unique_ptr<Body>> graveyard;
  std::uint64_t nextId = 1;
  physics3d::ContactTracker contacts;
  Vec3 gravity{0, -9.81f, 0};
  // Something about the bodies changed since the last step: one was built, rebuilt, added,
  // removed or moved by hand, or gravity changed.
  bool changed = true;
  // The last step began and ended with every dynamic body asleep and nothing changed before it.
  bool lastStepIdle = false;
  int awakeAtLastStep = 0;

  Body& BodyOf(GameObject& object) {
    for (auto& b : bodies)
      if (b->object == &object) return *b;
    auto b = std::make_unique<Body>();
    b->id = nextId++;
    b->object = &object;
    bodies.push_back(std::move(b));
    return *bodies.back();
  }

  void Remove(Body& b) {
    if (!b.inWorld) return;
    changed = true;
    WakeTouching(b);
    world.removeRigidBody(b.rigid.get());
    b.inWorld = false;
  }

  // Bullet leaves sleeping bodies where they are when what they rest on goes, turns into a
  // trigger or is moved by hand; wake those that touch it, as the 2D world does.
  void WakeTouching(const Body& b) {
    const btCollisionObject* self = b.rigid.get();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      if (m->getNumContacts() == 0) continue;
      const btCollisionObject* other = m->getBody0() == self ? m->getBody1() : m->getBody1() == self ? m->getBody0() : nullptr;
      if (other && !other->isStaticOrKinematicObject()) other->activate(true);
    }
  }

  // A body whose average speed is above kRestSpeed starts its time at rest again; one that
  // only jitters on the spot keeps counting towards sleep. The average is the distance from a
  // point that follows the body with a lag of kRestAveraging: at a steady speed v it trails by
  // v * kRestAveraging. (Restarting whenever a body had got a fixed distance from where it came
  // to rest let no pile sleep: each of its bodies creeping on was ready only part of the time,
  // and all of them at once almost never.)
  void TrackRest(Body& b, float dt) {
    btRigidBody& r = *b.rigid;
    if (!r.isActive()) return;
    const btVector3& p = r.getWorldTransform().getOrigin();
    b.restPosition += (p - b.restPosition) * std::min(1.f, dt / kRestAveraging);
    const float trail = kRestSpeed * kRestAveraging;
    if ((p - b.restPosition).length2() <= trail * trail) return;
    r.setDeactivationTime(0);
    if (r.getActivationState() == WANTS_DEACTIVATION) r.setActivationState(ACTIVE_TAG);
  }

  // Removes the record once neither component holds it.
  void DropIfUnused(Body& b) {
    if (b.collider || b.rigidbody) return;
    Remove(b);
    b.dead = true;
    auto it = std::find_if(bodies.begin(), bodies.end(), [&](auto& p) { return p.get() == &b; });
    if (contacts.HasPending()) graveyard.push_back(std::move(*it));
    bodies.erase(it);
  }

  // Brings the body to where user code put its object; a kinematic body gets only its target so
  // that Bullet derives the velocity with which it pushes others.
  void SyncPose(Body& b) {
    const Transform& t = b.object->transform();
    Vec3 p = t.position();
    Quat q = t.rotation();
    if (p == b.seenPosition && physics3d::SameRotation(q, b.seenRotation)) return;
    changed = true;
    btTransform pose = BodyPose(b.applied, p, q);
    b.rigid->setWorldTransform(pose);
    if (b.applied.motion != Motion::Kinematic) b.rigid->setInterpolationWorldTransform(pose);
    if (b.applied.motion == Motion::Dynamic) b.rigid->activate(true);
    // Only awake bodies get their bounds refreshed by the step; a static body moved by hand would
    // keep its old ones. What rested on a body that is moved by hand may have to fall.
    world.updateSingleAabb(b.rigid.get());
    if (b.applied.motion != Motion::Dynamic) WakeTouching(b);
    b.seenPosition = p;
    b.seenRotation = q;
  }

  void WriteBack(Body& b) {
    const btTransform& pose = b.rigid->getWorldTransform();
    Quat q = FromBullet(pose.getRotation());
    Vec3 p = FromBullet(pose.getOrigin()) - CenterOffset(b.applied, q);
    Transform& t = b.object->transform();
    t.SetPosition(p);
    t.SetRotation(q);
    // What the transform reads back (rounded through a parent) is what the next sync compares with.
    b.seenPosition = t.position();
    b.seenRotation = t.rotation();
  }
};

Physics3DWorld::Physics3DWorld(Engine&) : impl_(std::make_unique<Impl>()) {
  impl_->boxSphere.m_swapped = true;
  impl_->dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &impl_->sphereBox);
  impl_->dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &impl_->boxSphere);
  impl_->world.setGravity(ToBullet(impl_->gravity));
  impl_->world.getSolverInfo().m_numIterations = kSolverIterations;
  // Bullet keeps the time to sleep in a global; this game has one world at a time.
  gDeactivationTime = kTimeToSleep;
  // Sleeping bodies keep their bounds; SyncPose refreshes those of bodies moved by hand.
  impl_->world.setForceUpdateAllAabbs(false);
  // Bounds from the pose alone, not widened by the predicted motion (see SphereBoxWorld).
  impl_->world.getDispatchInfo().m_useContinuous = false;
}

Physics3DWorld::~Physics3DWorld() {
  // Objects normally go first; any component still holding a body forgets this world.
  for (auto& b : impl_->bodies) {
    impl_->Remove(*b);
    if (b->collider) {
      b->collider->world_ = nullptr;
      b->collider->body_ = nullptr;
    }
    if (b->rigidbody) {
      b->rigidbody->world_ = nullptr;
      b->rigidbody->body_ = nullptr;
    }
  }
  impl_->bodies.clear();
  impl_->graveyard.clear();
}

void Physics3DWorld::SetGravity(Vec3 gravity) {
  if (gravity == impl_->gravity) return;
  impl_->gravity = gravity;
  impl_->changed = true;
  // Bullet hands the new gravity only to awake bodies, so wake the dynamic ones first.
  for (auto& b : impl_->bodies)
    if (b->inWorld && b->applied.motion == Motion::Dynamic) b->rigid->activate(true);
  impl_->world.setGravity(ToBullet(gravity));
}

Vec3 Physics3DWorld::gravity() const { return impl_->gravity; }

int Physics3DWorld::bodyCount() const {
  return static_cast<int>(std::count_if(impl_->bodies.begin(), impl_->bodies.end(), [](auto& b) { return b->inWorld; }));
}

int Physics3DWorld::awakeBodyCount() const { return impl_->awakeAtLastStep; }

void Physics3DWorld::Attach(Collider& collider) {
  Body& b = impl_->BodyOf(collider.gameObject());
  b.upToDate = false;
  impl_->changed = true;
  if (ClaimSlot(b.collider, collider, "Physics3D", "collider")) collider.body_ = &b;
}

void Physics3DWorld::Attach(Rigidbody& rigidbody) {
  Body& b = impl_->BodyOf(rigidbody.gameObject());
  b.upToDate = false;
  impl_->changed = true;
  if (ClaimSlot(b.rigidbody, rigidbody, "Physics3D", "Rigidbody")) rigidbody.body_ = &b;
}

void Physics3DWorld::Detach(Collider& collider) {
  Body* b = collider.body_;
  collider.body_ = nullptr;
  if (!b) return;
  b->collider = nullptr;
  b->upToDate = false;
  impl_->DropIfUnused(*b);
}

void Physics3DWorld::Detach(Rigidbody& rigidbody) {
  Body* b = rigidbody.body_;
  rigidbody.body_ = nullptr;
  if (!b) return;
  b->rigidbody = nullptr;
  b->upToDate = false;
  impl_->DropIfUnused(*b);
}

// Each step looks at every body for what changed without a call into the world: the object's
// scale (which the shape is built for), its activity and its end, and velocities or forces given
// before the body existed. Working out all its settings again to compare them was a tenth of
// the step of a pile at rest.
bool Physics3DWorld::Current(const Body& b) {
  if (!b.upToDate || !b.rigid) return false;
  const GameObject& object = *b.object;
  if (object.destroyed() || object.activeInHierarchy() != b.inWorld) return false;
  if (b.rigidbody && b.rigidbody->hasPending_) return false;
  return !b.collider || object.transform().lossyScale() == b.applied.scale;
}

bool Physics3DWorld::Ensure(Body& b) {
  GameObject& object = *b.object;
  bool fresh = !b.rigid;
  if (object.destroyed()) {
    impl_->Remove(b);
    return !fresh;
  }
  BodySettings want = Desired(b);
  bool wantInWorld = object.activeInHierarchy();
  if (!fresh && want == b.applied && wantInWorld == b.inWorld && !(b.rigidbody && b.rigidbody->hasPending_)) {
    b.upToDate = true;
    return true;
  }
  impl_->changed = true;
  bool newShape = fresh || !SameShape(want, b.applied);
  bool newMotion = newShape || want.motion != b.applied.motion || want.mass != b.applied.mass;
  // Bullet reads a body's kind and mass when it is added; changing them in place freezes it.
  if (newMotion) impl_->Remove(b);

  if (newShape) {
    auto shape = MakeShape(want);
    if (fresh) {
      btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape.get());
      b.rigid = std::make_unique<btRigidBody>(info);
      b.rigid->setUserPointer(&b);
      b.rigid->setSleepingThresholds(kSleepLinear, kSleepAngular);
    } else {
      b.rigid->setCollisionShape(shape.get());
    }
    b.shape = std::move(shape);
    // A sphere's inertia is the same about every axis, so its gyroscopic term is always zero: skip it.
    int flags = b.rigid->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    if (!want.hasShape || want.shape.kind != ColliderShape::Kind::Sphere) flags |= BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    b.rigid->setFlags(flags);
  }
  btRigidBody& r = *b.rigid;

  if (newMotion) {
    bool motionChanged = fresh || want.motion != b.applied.motion;
    if (want.motion == Motion::Dynamic) {
      btVector3 inertia(0, 0, 0);
      if (want.hasShape) b.shape->calculateLocalInertia(want.mass, inertia);
      r.setMassProps(want.mass, inertia);
      SetFlag(r, btCollisionObject::CF_STATIC_OBJECT, false);
      SetFlag(r, btCollisionObject::CF_KINEMATIC_OBJECT, false);
      r.forceActivationState(ACTIVE_TAG);
      r.setDeactivationTime(0);
    } else {
      bool kinematic = want.motion == Motion::Kinematic;
      r.setMassProps(0, btVector3(0, 0, 0));
      SetFlag(r, btCollisionObject::CF_STATIC_OBJECT, !kinematic);
      SetFlag(r, btCollisionObject::CF_KINEMATIC_OBJECT, kinematic);
      // A kinematic body must never sleep, or it stops following its transform.
      r.forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    }
    r.updateInertiaTensor();
    if (motionChanged) {
      // Like a body placed by hand: a body that changes kind starts at rest where its object is.
      r.setLinearVelocity(btVector3(0, 0, 0));
      r.setAngularVelocity(btVector3(0, 0, 0));
    }
  }

  // A body turning into a trigger no longer holds up what rests on it.
  if (!fresh && want.trigger && !b.applied.trigger && b.inWorld) impl_->WakeTouching(b);
  SetFlag(r, btCollisionObject::CF_NO_CONTACT_RESPONSE, want.trigger);
  if (want.trigger != b.applied.trigger) r.activate();
  r.setFriction(want.friction);
  r.setRestitution(want.restitution);
  r.setDamping(want.drag, want.angularDrag);
  r.setLinearFactor(btVector3(1, 1, want.freezePositionZ ? 0 : 1));
  r.setAngularFactor(1);
  if (want.freezePositionZ && !b.applied.freezePositionZ) {
    btVector3 v = r.getLinearVelocity();
    r.setLinearVelocity(btVector3(v.x(), v.y(), 0));
  }
  b.applied = want;

  if (Rigidbody* rb = b.rigidbody; rb && rb->hasPending_) {
    // Values given before the body existed.
    r.setLinearVelocity(r.getLinearVelocity() + ToBullet(rb->pendingVelocity_) * r.getLinearFactor());
    r.setAngularVelocity(r.getAngularVelocity() + ToBullet(rb->pendingAngularVelocity_));
    r.applyCentralForce(ToBullet(rb->pendingForce_));
    rb->pendingVelocity_ = rb->pendingAngularVelocity_ = rb->pendingForce_ = {};
    rb->hasPending_ = false;
  }

  if (wantInWorld && !b.inWorld) {
    const Transform& t = object.transform();
    b.seenPosition = t.position();
    b.seenRotation = t.rotation();
    btTransform pose = BodyPose(b.applied, b.seenPosition, b.seenRotation);
    r.setWorldTransform(pose);
    r.setInterpolationWorldTransform(pose);
    impl_->world.addRigidBody(&r);
    b.inWorld = true;
    b.restPosition = r.getWorldTransform().getOrigin();
    if (b.applied.motion == Motion::Dynamic) r.activate(true);
  } else if (!wantInWorld) {
    impl_->Remove(b);
  }
  b.upToDate = true;
  return true;
}

void Physics3DWorld::PhysicsStep(float dt) {
  int awake = 0;
  for (auto& b : impl_->bodies)
    if ((Current(*b) || Ensure(*b)) && b->inWorld) {
      impl_->SyncPose(*b);
      b->awakeBeforeStep = b->rigid->isActive();
      if (b->awakeBeforeStep && b->applied.motion == Motion::Dynamic) ++awake;
    }
  impl_->awakeAtLastStep = awake;
  const bool allAsleep = awake == 0;
  const bool idle = allAsleep && !impl_->changed;
  impl_->changed = false;
  // A world whose dynamic bodies all sleep, where nothing was added, removed or moved, steps to
  // the same poses, velocities and contacts as the step before (kinematic bodies that did not
  // move have no speed once one such step has run): Bullet's step would only walk its bodies,
  // pairs and islands to find so, most of the step of a pile at rest between drops. Whatever
  // wakes a body (a push, a velocity, a force, gravity, a body moved or gone) makes the next
  // step a whole one. The contacts are still read and delivered as every step's.
  if (idle && impl_->lastStepIdle) {
    impl_->contacts.Repeat();
    return;
  }
  impl_->world.stepSimulation(dt, 1, dt);
  bool asleepAfter = true;
  // Sleeping bodies do not move, so only those awake in this step are written back.
  for (auto& b : impl_->bodies)
    if (b->inWorld && b->applied.motion == Motion::Dynamic && (b->awakeBeforeStep || b->rigid->isActive())) {
      impl_->WriteBack(*b);
      impl_->TrackRest(*b, dt);
      asleepAfter = asleepAfter && !b->rigid->isActive();
    }
  impl_->contacts.Collect(impl_->dispatcher, kTouchDistance);
  impl_->lastStepIdle = idle && asleepAfter;
}

void Physics3DWorld::AfterPhysicsStep() {
  impl_->contacts.Deliver();
  impl_->graveyard.clear();
}

// The registration plumbing of the two components of this world (see WorldComponent.h).
template class WorldComponent<Collider, Physics3DWorld, physics3d::Body>;
template class WorldComponent<Rigidbody, Physics3DWorld, physics3d::Body>;

}  // namespace orb
