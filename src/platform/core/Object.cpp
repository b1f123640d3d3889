/*
 * Computes world placement on demand by walking up the parent chain, with nothing cached, so
 * moving a parent moves its whole subtree at once. The setters run the same maths backwards to
 * find local values. Activity is derived likewise: an object is active only if it and each
 * ancestor have their own flag set. SetActive and SetParent both read that state before their
 * change and hand it to NotifyActiveChanged, which tells components only when the result differs.
 */
#include "platform/core/Object.h"

#include <algorithm>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"

namespace orb {

Vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  // With a parent at (10,0,0), turned 90 degrees about z and scaled by 2, local (1,0,0) becomes
  // (2,0,0), then (0,2,0), then world (10,2,0).
  return parent_->position() + parent_->rotation() * Vec3::Scale(parent_->lossyScale(), localPosition_);
}

Quat Transform::rotation() const {
  return parent_ ? (parent_->rotation() * localRotation_).Normalized() : localRotation_;
}

Vec3 Transform::lossyScale() const {
  return parent_ ? Vec3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(Vec3 world) {
  if (!parent_) {
    localPosition_ = world;
    return;
  }
  Vec3 rel = parent_->rotation().Inverse() * (world - parent_->position());
  Vec3 s = parent_->lossyScale();
  // An axis with zero parent scale cannot be inverted, so its local value becomes 0.
  localPosition_ = {s.x != 0 ? rel.x / s.x : 0, s.y != 0 ? rel.y / s.y : 0, s.z != 0 ? rel.z / s.z : 0};
}

void Transform::SetRotation(Quat world) {
  localRotation_ = parent_ ? (parent_->rotation().Inverse() * world).Normalized() : world;
}

void Transform::Rotate(Vec3 e) { localRotation_ = (localRotation_ * Quat::Euler(e.x, e.y, e.z)).Normalized(); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  // Activity and world placement depend on the parent chain, so they are read before the links
  // change.
  bool wasActive = owner_.activeInHierarchy();
  Vec3 worldPos = position();
  Quat worldRot = rotation();
  Vec3 worldScale = lossyScale();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
    localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                   ps.z != 0 ? worldScale.z / ps.z : 0};
  }
  owner_.NotifyActiveChanged(wasActive);
}

GameObject::GameObject(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

GameObject::~GameObject() {
  life_->destroyed = true;
  // Components go first so that none of them sees a half-torn object.
  behaviours_.clear();
  components_.clear();
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent_)
    if (!t->owner_.activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_) return;
  bool wasActive = activeInHierarchy();
  activeSelf_ = active;
  NotifyActiveChanged(wasActive);
}

void GameObject::NotifyActiveChanged(bool wasActive) {
  bool now = activeInHierarchy();
  if (now == wasActive || destroyed()) return;
  // The index and the re-read size keep this loop valid if a callback adds a component and the
  // vector reallocates.
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->OnActiveChanged(now);
  // A child whose own flag is off was inactive before and stays so, hence its subtree is skipped.
  for (auto* child : transform_.children_)
    if (child->owner_.activeSelf_) child->owner_.NotifyActiveChanged(wasActive);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  c->owner_ = this;
  Component& ref = *c;
  if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
    behaviours_.push_back(b);
    ++unstartedBehaviours_;
  }
  components_.push_back(std::move(c));
  if (awoken_ && engine_.deferAwake_ == 0) engine_.AwakeComponent(ref);
}

}  // namespace orb
