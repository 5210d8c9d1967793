#include "platform/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/game_object.h"
#include "platform/scene.h"

namespace hollowfen {

namespace {
glm::quat LookRotationOf(const glm::vec3& forward, const glm::vec3& up) {
  glm::vec3 f = glm::normalize(forward);
  glm::vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-12f) {
    // Looking straight along up: pick any right vector.
    r = glm::cross(glm::vec3(1, 0, 0), f);
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(glm::vec3(0, 0, 1), f);
  }
  r = glm::normalize(r);
  glm::vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: x, y, z axes
  return glm::normalize(glm::quat_cast(m));
}
}  // namespace

Transform* Transform::Find(const std::string& path) const {
  const Transform* cur = this;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty() && part != ".") {
      const Transform* next = nullptr;
      for (Transform* c : cur->children_)
        if (c->gameObject().name == part && !c->gameObject().IsDestroyed()) {
          next = c;
          break;
        }
      if (!next) return nullptr;
      cur = next;
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

namespace {
// One clock for every transform: a later change always carries a larger stamp,
// so the largest stamp on a chain moves whenever anything on it changes.
uint64_t g_transform_clock = 0;

// The changes readers have not all seen yet. Entries are handles of the
// changed objects, so a removed object reads as none instead of dangling.
struct ChangeLog {
  struct Entry {
    uint32_t index, generation;
  };
  // A frame that moves more than this makes its readers look at everything:
  // cheaper than keeping a log as long as the scene.
  static constexpr size_t kMaxEntries = size_t{1} << 17;

  std::vector<Entry> entries;  // entries[i] sits at position base + i
  uint64_t base = 0;
  uint64_t overflows = 0;
  std::vector<TransformChanges*> readers;
  // Counts every look by any reader. A transform logged since the latest look
  // has an entry no reader has passed, which serves them all.
  uint32_t looks = 0;
  // Overflowed since the latest look: every reader looks at everything next.
  bool full = false;

  uint64_t end() const { return base + entries.size(); }
  void Drop() {
    base = end();
    entries.clear();
  }
  // Forgets what every reader has read (`oldest`: the slowest reader's place).
  void Trim(uint64_t oldest) {
    if (oldest >= end()) {
      Drop();
    } else if (oldest - base > entries.size() / 2) {
      entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(oldest - base));
      base = oldest;
    }
  }
};
// Never destroyed: a scene that outlives the program's statics still drops
// its reader at exit.
ChangeLog& Changes() {
  static ChangeLog* const log = new ChangeLog();
  return *log;
}
// Read by every change: plain, so the check needs no guard.
size_t g_change_readers = 0;

}  // namespace

void Transform::MarkDirty() {
  stamp_ = ++g_transform_clock;
  if (g_change_readers != 0) LogChange();
  FlagSubtree();
}

void Transform::LogChange() {
  ChangeLog& log = Changes();
  const uint32_t logged = 2 * log.looks + 1;
  if (log_mark_ == logged || log.full || !owner_->IsAlive()) return;
  if (log.entries.size() >= ChangeLog::kMaxEntries) {
    // Every reader now looks at everything, which covers the rest too.
    log.Drop();
    ++log.overflows;
    log.full = true;
    return;
  }
  log_mark_ = logged;
  log.entries.push_back({owner_->handle_index(), owner_->handle_generation()});
}

TransformChanges::TransformChanges() : cursor_(Changes().end()), overflows_(Changes().overflows) {
  Changes().full = false;  // this reader needs what changes from now on
  Changes().readers.push_back(this);
  g_change_readers = Changes().readers.size();
}

TransformChanges::~TransformChanges() {
  std::erase(Changes().readers, this);
  g_change_readers = Changes().readers.size();
  Trim();
}

void TransformChanges::Trim() {
  ChangeLog& log = Changes();
  uint64_t oldest = log.end();
  for (const TransformChanges* r : log.readers) oldest = std::min(oldest, r->cursor_);
  log.Trim(oldest);
}

bool TransformChanges::Look(const std::function<void(Transform&)>& changed) {
  ChangeLog& log = Changes();
  const uint64_t end = log.end();
  bool kept = overflows_ == log.overflows;
  const uint32_t look = ++log.looks;
  log.full = false;
  if (kept) {
    // By position: a callback that changes transforms appends to the log (and
    // may even overflow it).
    for (uint64_t at = cursor_; at < end && kept; ++at) {
      const ChangeLog::Entry e = log.entries[static_cast<size_t>(at - log.base)];
      if (Object* o = Object::Lookup(e.index, e.generation))
        Visit(static_cast<GameObject*>(o)->transform(), look, changed);
      kept = overflows_ == log.overflows;
    }
  }
  overflows_ = log.overflows;
  cursor_ = kept ? end : log.end();
  Trim();
  return kept;
}

// A visited transform's subtree was visited with it, so a second way in
// stops there.
void TransformChanges::Visit(Transform& t, uint32_t look, const std::function<void(Transform&)>& changed) {
  if (t.log_mark_ == 2 * look) return;
  t.log_mark_ = 2 * look;
  changed(t);
  for (size_t i = 0; i < t.children_.size(); ++i) Visit(*t.children_[i], look, changed);
}

size_t TransformChanges::ReaderCount() { return g_change_readers; }

void Transform::FlagSubtree() {
  if (dirty_) return;
  dirty_ = true;
  for (Transform* c : children_) c->FlagSubtree();
}

uint64_t Transform::ChainStamp() const {
  uint64_t s = stamp_;
  for (const Transform* t = parent_; t; t = t->parent_) s = std::max(s, t->stamp_);
  return s;
}

// Setting the value a transform already has is no change: watchers of the
// change counter (physics, cached bounds) then skip it, and bodies may sleep.
void Transform::SetLocalPosition(const glm::vec3& p) {
  if (p == local_position_) return;
  local_position_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
  if (q == local_rotation_) return;
  local_rotation_ = q;
  MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
  if (s == local_scale_) return;
  local_scale_ = s;
  MarkDirty();
}

const glm::mat4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), local_position_) * glm::mat4_cast(local_rotation_) *
                      glm::scale(glm::mat4(1.0f), local_scale_);
    if (parent_) {
      world_ = parent_->localToWorldMatrix() * local;
      chain_stamp_ = std::max(stamp_, parent_->chain_stamp_);
    } else {
      world_ = local;
      chain_stamp_ = stamp_;
    }
    dirty_ = false;
  }
  return world_;
}

// The translation column of the full product. For finite values the local
// matrix's column is the local position (rotation and scale reach it only as
// zeros), and the sums run in the product's order, so the value is the same
// to the bit; a zero's sign is settled by the parent's column added last.
glm::vec3 Transform::PositionOnly() const {
  if (!parent_) return local_position_;
  if (!dirty_) return glm::vec3(world_[3]);
  const glm::vec3& t = local_position_;
  const glm::mat4& p = parent_->localToWorldMatrix();
  return glm::vec3(p[0] * t.x + p[1] * t.y + p[2] * t.z + p[3]);
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::quat Transform::ChainRotation() const {
  glm::quat q = local_rotation_;
  for (const Transform* t = parent_; t; t = t->parent_) q = t->local_rotation_ * q;
  return q;
}

glm::vec3 Transform::lossyScale() const {
  glm::vec3 s = local_scale_;
  for (const Transform* t = parent_; t; t = t->parent_) s *= t->local_scale_;
  return s;
}

void Transform::SetPosition(const glm::vec3& p) {
  if (!parent_) {
    SetLocalPosition(p);
    return;
  }
  SetLocalPosition(glm::vec3(glm::inverse(parent_->localToWorldMatrix()) * glm::vec4(p, 1.0f)));
}

void Transform::SetRotation(const glm::quat& q) {
  if (!parent_) {
    SetLocalRotation(q);
    return;
  }
  SetLocalRotation(glm::inverse(parent_->rotation()) * q);
}

// One mark for both: a body's pose written back each step moves its whole
// subtree once.
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  const glm::quat local_q = parent_ ? glm::inverse(parent_->rotation()) * q : q;
  const glm::vec3 local_p = parent_ ? glm::vec3(glm::inverse(parent_->localToWorldMatrix()) * glm::vec4(p, 1.0f)) : p;
  if (local_p == local_position_ && local_q == local_rotation_) return;
  local_position_ = local_p;
  local_rotation_ = local_q;
  MarkDirty();
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }

void Transform::Rotate(const glm::vec3& euler_degrees) {
  glm::vec3 r = glm::radians(euler_degrees);
  glm::quat q = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  SetLocalRotation(local_rotation_ * q);
}

void Transform::LookAt(const glm::vec3& world_target, const glm::vec3& up) {
  glm::vec3 dir = world_target - position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  SetRotation(LookRotationOf(dir, up));
}

void Transform::SetParent(Transform* parent, bool world_position_stays) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(this)) return;  // would make a cycle
  glm::vec3 wp = position();
  glm::quat wr = rotation();
  glm::vec3 ws = lossyScale();
  Scene& scene = owner_->scene();
  if (parent_) {
    std::erase(parent_->children_, this);
  } else {
    scene.RemoveRoot(owner_);
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
  } else {
    scene.AddRoot(owner_);
  }
  if (world_position_stays) {
    glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
    local_scale_ = ws / ps;
    SetRotation(wr);
    SetPosition(wp);
  }
  MarkDirty();
  owner_->RefreshActiveInHierarchy();
}

void Transform::SetSiblingIndex(int index) {
  std::vector<Transform*>* list = parent_ ? &parent_->children_ : nullptr;
  if (!list) return;
  auto it = std::find(list->begin(), list->end(), this);
  if (it == list->end()) return;
  list->erase(it);
  index = std::clamp(index, 0, static_cast<int>(list->size()));
  list->insert(list->begin() + index, this);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

}  // namespace hollowfen
