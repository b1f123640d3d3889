#pragma once
#include <cassert>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace orb {

class GameObject;
class Engine;
class Behaviour;

/// Position, rotation and scale of an object relative to its parent, and the hierarchy itself.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  void SetLocalRotation(Quat q) { localRotation_ = q; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }

  /// World-space values, composed through the parent chain (scale is the lossy product).
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void SetPosition(Vec3 world);
  void SetRotation(Quat world);

  Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
  Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
  Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }

  /// Turns the object about its own local axes by Euler angles in degrees.
  void Rotate(Vec3 eulerDegrees);

  Transform* parent() const { return parent_; }
  /// Re-parents; by default the object keeps its world placement. nullptr makes it a root.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return children_; }
  Transform* GetChild(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  size_t childCount() const { return children_.size(); }

  GameObject& gameObject() const { return owner_; }

 private:
  friend class GameObject;
  friend class Engine;
  GameObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
};

/// Anything attached to an object. Engine systems (bodies, drawers, widgets) derive from it.
class Component {
 public:
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  bool attached() const { return owner_ != nullptr; }

  /// Creation call: once, right after the object's scene or template copy is built.
  virtual void Awake() {}
  /// Destruction call: once, when the engine carries out a destruction at the end of the frame.
  virtual void OnDestroy() {}
  /// Called when the object's active-in-hierarchy flag changes.
  virtual void OnActiveChanged(bool /*active*/) {}

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* owner_ = nullptr;
  bool awoken_ = false;
};

/// A scene object: a name, a tag, an active flag, a transform and components.
class GameObject {
 public:
  GameObject(Engine& engine, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  /// Adds a component. On an object of a running scene its creation call runs at once.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  /// Adds a component whose settings are stated in one definition with defaults, applied as it
  /// is made: `AddComponent<Rigidbody2D>({.type = Rigidbody2D::BodyType::Kinematic})`.
  template <class T>
    requires requires { typename T::Def; }
  T& AddComponent(const typename T::Def& def) {
    auto c = std::make_unique<T>(def);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  /// The first component that is a T. For a final T the exact type is compared, which is far
  /// cheaper than a cast that fails on every other component (contact handlers ask per step).
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if constexpr (std::is_final_v<T>) {
        const Component& component = *c;  // typeid of a plain reference: clang warns on *c
        if (typeid(component) == typeid(T)) return static_cast<T*>(c.get());
      } else if (auto* t = dynamic_cast<T*>(c.get())) {
        return t;
      }
    }
    return nullptr;
  }
  /// This object first, then its children depth-first; inactive ones only when asked for.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* child : transform_.children())
      if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = true) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  /// The components that are behaviours, in the order they were added (the frame walks these).
  const std::vector<Behaviour*>& behaviours() const { return behaviours_; }

  /// Marked at once by a destruction; carried out at the end of the frame.
  bool destroyed() const { return life_->destroyed; }
  const std::shared_ptr<LifeToken>& life() const { return life_; }
  Engine& engine() const { return engine_; }
  /// Survives scene loads (set on a root object).
  bool persistent() const { return persistent_; }

 private:
  friend class Engine;
  friend class Transform;
  void Attach(std::unique_ptr<Component> c);
  void NotifyActiveChanged(bool wasActive);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto* child : transform_.children())
      child->gameObject().CollectInChildren(out, includeInactive);
  }

  Engine& engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool persistent_ = false;
  bool awoken_ = false;  // the object's components have had their creation call
  Transform transform_{*this};
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<Behaviour*> behaviours_;
  // Behaviours whose scene-start call is still due; the frame skips objects with none.
  std::size_t unstartedBehaviours_ = 0;
  std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
};

inline Transform& Component::transform() const { return owner_->transform(); }

template <class T>
Ref<T>::Ref(T* target) {
  if (!target) return;
  ptr_ = target;
  if constexpr (std::is_base_of_v<GameObject, T>)
    life_ = target->life();
  else
    life_ = target->gameObject().life();
}

}  // namespace orb
