/*
 * Keeps an object's active state and component list, and tells the scene when either changes.
 */
#include "platform/game_object.h"

#include "platform/component.h"
#include "platform/scene.h"

namespace hollowfen {

GameObject::GameObject(Scene* scene, std::string n) : name(std::move(n)), scene_(scene), transform_(this) {}

GameObject::~GameObject() = default;

bool GameObject::IsGone(const Component* c) { return c->destroyed_; }

void GameObject::SetActive(bool value) {
  if (active_self_ == value || destroyed_) return;
  active_self_ = value;
  RefreshActiveInHierarchy();
}

// An object is active when its own flag and its parent's result both are. If the result is
// unchanged the walk stops, as the children depend on nothing else here: switching on a child of
// an inactive parent changes only its own flag.
void GameObject::RefreshActiveInHierarchy() {
  Transform* p = transform_.parent();
  bool now = active_self_ && (!p || p->gameObject().active_in_hierarchy_) && !destroyed_;
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  scene_->OnActiveChanged(this, now);
  for (Transform* child : transform_.children()) child->gameObject().RefreshActiveInHierarchy();
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  if (type.category != TypeCategory::Component || !type.create) return nullptr;
  // The cast relies on the category check above.
  std::unique_ptr<Component> c(static_cast<Component*>(type.create()));
  Component* raw = c.get();
  Attach(std::move(c), true);
  return raw;
}

Component* GameObject::AttachUnawake(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  Attach(std::move(c), false);
  return raw;
}

void GameObject::Attach(std::unique_ptr<Component> c, bool wake) {
  Component* raw = c.get();
  // Set before the scene is told, so the component can already reach its object.
  raw->game_object_ = this;
  components_.push_back(std::move(c));
  scene_->OnComponentAttached(raw, wake);
}

}  // namespace hollowfen
