#pragma once
// A scene object: name, active flag, layer, transform and ordered components.
// Owned by its Scene; create with Scene::CreateObject or Instantiate, remove
// with Destroy.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/object.h"
#include "platform/transform.h"

namespace hollowfen {

class Component;
class Scene;
struct TypeInfo;

class GameObject : public Object {
 public:
  GameObject(Scene* scene, std::string name);
  ~GameObject() override;

  std::string name;
  int layer = 0;  // 0 to 31

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }

  bool activeSelf() const { return active_self_; }
  bool activeInHierarchy() const { return active_in_hierarchy_; }
  void SetActive(bool value);
  bool IsDestroyed() const { return destroyed_; }

  // Adds a component; it wakes at once when this object is active in the hierarchy.
  template <typename T, typename... Args> T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c), true);
    return raw;
  }
  Component* AddComponent(const TypeInfo& type);
  // Attaches without waking (object trees under construction); Scene wakes later.
  Component* AttachUnawake(std::unique_ptr<Component> c);

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <typename T> T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = CastTo<T>(c.get()); t && !IsGone(c.get())) return t;
    return nullptr;
  }
  template <typename T> std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = CastTo<T>(c.get()); t && !IsGone(c.get())) out.push_back(t);
    return out;
  }
  // This object first, then descendants depth first in child order.
  template <typename T> T* GetComponentInChildren(bool include_inactive = false) const {
    T* found = nullptr;
    Walk(include_inactive, [&](const GameObject& go) {
      found = go.GetComponent<T>();
      return found != nullptr;
    });
    return found;
  }
  template <typename T> std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const {
    std::vector<T*> out;
    Walk(include_inactive, [&](const GameObject& go) {
      for (T* t : go.GetComponents<T>()) out.push_back(t);
      return false;
    });
    return out;
  }
  // This object first, then each parent up to the root.
  template <typename T> T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }

 private:
  friend class Scene;
  friend class Component;
  friend class Transform;
  void Attach(std::unique_ptr<Component> c, bool wake);
  static bool IsGone(const Component* c);
  // A final registered type is found by its type record: a pointer compare,
  // where dynamic_cast compares type names (the HUD asks this for every node
  // every frame).
  template <typename T, typename C> static T* CastTo(C* c) {
    if constexpr (std::is_final_v<T> && std::is_same_v<decltype(&T::Type), const TypeInfo& (T::*)() const>)
      return &c->Type() == &T::StaticType() ? static_cast<T*>(c) : nullptr;
    else return dynamic_cast<T*>(c);
  }
  // Visits this object and its descendants; stops when fn returns true.
  template <typename Fn> bool Walk(bool include_inactive, Fn&& fn) const {
    if (!include_inactive && !active_in_hierarchy_) return false;
    if (fn(*this)) return true;
    for (Transform* child : transform_.children())
      if (child->gameObject().Walk(include_inactive, fn)) return true;
    return false;
  }
  void RefreshActiveInHierarchy();

  Scene* scene_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool destroyed_ = false;
};

}  // namespace hollowfen
