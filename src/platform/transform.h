#pragma once
// Position, rotation and scale of a scene object, relative to its parent.
// World values are derived and cached. A change stamps the transform itself
// and flags the part of its subtree whose cache is still clean (a dirty
// transform's descendants are dirty already, so repeated changes stop there).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace hollowfen {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject& gameObject() const { return *owner_; }
  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_[static_cast<size_t>(i)]; }
  Transform* Find(const std::string& path) const;  // "A/B" among descendants; null if none
  bool IsChildOf(const Transform* other) const;    // true for itself too
  Transform* root();

  // Local values.
  const glm::vec3& localPosition() const { return local_position_; }
  const glm::quat& localRotation() const { return local_rotation_; }
  const glm::vec3& localScale() const { return local_scale_; }
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& q);
  void SetLocalScale(const glm::vec3& s);

  // World values.
  // Roots answer inline: most bodies and colliders are roots.
  glm::vec3 position() const { return parent_ ? glm::vec3(localToWorldMatrix()[3]) : local_position_; }
  // The same value, without building this transform's stale world matrix:
  // for a point read once after each move of its parent (a ray origin).
  glm::vec3 PositionOnly() const;
  glm::quat rotation() const { return parent_ ? ChainRotation() : local_rotation_; }
  glm::vec3 lossyScale() const;
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& q);
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);
  const glm::mat4& localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;

  glm::vec3 forward() const;  // rotation * (0, 0, 1)
  glm::vec3 right() const;    // rotation * (1, 0, 0)
  glm::vec3 up() const;       // rotation * (0, 1, 0)
  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 TransformDirection(const glm::vec3& d) const;
  glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
  void Translate(const glm::vec3& world_delta) { SetPosition(position() + world_delta); }
  void Rotate(const glm::vec3& euler_degrees);  // in local space
  void LookAt(const glm::vec3& world_target, const glm::vec3& up = {0, 1, 0});

  // Re-parents; keeps the world pose when asked. Null makes it a root.
  void SetParent(Transform* parent, bool world_position_stays = true);
  void SetSiblingIndex(int index);
  int GetSiblingIndex() const;

  // Differs whenever the world pose of this transform may have changed (physics
  // pushes moved statics and kinematics by comparing it). Compare for equality
  // only: it is the latest stamp on the chain up to the root, not a count.
  uint32_t change_count() const { return static_cast<uint32_t>(dirty_ ? ChainStamp() : chain_stamp_); }
  // What change_count() reads first, for a walk over many transforms that
  // asks for their lines ahead.
  const void* change_stamp_address() const { return &chain_stamp_; }

 private:
  friend class Scene;
  friend class TransformChanges;
  void MarkDirty();
  void LogChange();
  void FlagSubtree();
  uint64_t ChainStamp() const;
  glm::quat ChainRotation() const;
  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  glm::vec3 local_position_{0.0f};
  glm::quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 local_scale_{1.0f};
  mutable glm::mat4 world_{1.0f};
  // stamp_: when this transform's own local values or parent last changed.
  // chain_stamp_: the largest stamp up to the root when world_ was computed;
  // valid while not dirty_. A clean transform has clean ancestors.
  uint64_t stamp_ = 0;
  mutable uint64_t chain_stamp_ = 0;
  mutable bool dirty_ = true;
  // For TransformChanges, in the padding: 2n + 1 once logged since look n,
  // 2n once visited by look n.
  uint32_t log_mark_ = 0;
};

// Tells a reader which transforms changed since its previous look, so that a
// cache of world poses (the renderers' grid, colliders) touches only those
// instead of checking every change_count() each frame. While no reader
// exists, changes cost nothing extra.
class TransformChanges {
 public:
  TransformChanges();
  ~TransformChanges();
  TransformChanges(const TransformChanges&) = delete;
  TransformChanges& operator=(const TransformChanges&) = delete;

  // Calls `changed` once for every live transform whose change_count() may
  // differ since the previous look (or since this reader was made): each one
  // changed and all of its descendants, so a parent's move reaches its
  // children. Returns false, calling nothing, when more changed than the log
  // keeps; the reader must then look at everything itself.
  bool Look(const std::function<void(Transform&)>& changed);

  // Readers alive now (a scene's services remove theirs with the scene).
  static size_t ReaderCount();

 private:
  static void Trim();
  static void Visit(Transform& t, uint32_t look, const std::function<void(Transform&)>& changed);
  uint64_t cursor_;     // the log position this reader has read up to
  uint64_t overflows_;  // the log's overflow count at the last look
};

}  // namespace hollowfen
