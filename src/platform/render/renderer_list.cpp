/*
 * Keeps the running mesh renderers in a flat list and files them in cells of a ground grid. Adding
 * a renderer, changing its mesh or moving its transform only leads to a place on the pending list;
 * Cells() drains that list, refiles what changed and then reseals the dirty cells. Each renderer
 * stores its own positions in these lists, with -1 for "not in it", so it can be taken out by
 * moving the last entry into its place.
 */
#include "platform/render/renderer_list.h"

#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/render/mesh_renderer.h"
#include "platform/transform.h"

namespace hollowfen {

namespace {

constexpr uint32_t kLooseCell = 0;

// floor keeps the cells on both sides of zero apart. The casts through uint32_t stop a negative z
// from spreading its sign into the half that holds x: x 20, z -5 is cell (1, -1) and key
// 0x00000001FFFFFFFF.
uint64_t KeyOf(const glm::vec3& at) {
  const auto x = static_cast<int32_t>(std::floor(at.x / RendererList::kCellSize));
  const auto z = static_cast<int32_t>(std::floor(at.z / RendererList::kCellSize));
  return static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32 | static_cast<uint32_t>(z);
}

// Extents are half sizes, so a box is loose once it is wider than 32 units in x or z.
bool Loose(const Bounds& world) { return std::max(world.extents.x, world.extents.z) > RendererList::kCellSize; }

}  // namespace

RendererList::RendererList(Scene&) {}
RendererList::~RendererList() = default;

void RendererList::Add(MeshRenderer* r) {
  if (r->list_index_ >= 0) return;
  r->list_index_ = static_cast<int>(renderers_.size());
  renderers_.push_back(r);
  cell_of_.push_back(-1);
  Pend(r);
}

void RendererList::Remove(MeshRenderer* r) {
  const int i = r->list_index_;
  if (i < 0 || i >= static_cast<int>(renderers_.size()) || renderers_[i] != r) return;
  // Must come before the swap below: Unfile clears the cell_of_ entry at r's present list index.
  Unfile(r);
  Unpend(r);
  MeshRenderer* last = renderers_.back();
  renderers_[i] = last;
  cell_of_[i] = cell_of_.back();
  last->list_index_ = i;
  renderers_.pop_back();
  cell_of_.pop_back();
  // Written last, because r may itself be the last entry, whose index was just set to i.
  r->list_index_ = -1;
}

void RendererList::MeshChanged(const GameObject& object) { PendObject(object); }

void RendererList::Pend(MeshRenderer* r) const {
  if (r->pending_slot_ >= 0) return;
  r->pending_slot_ = static_cast<int>(pending_.size());
  pending_.push_back(r);
}

void RendererList::Unpend(MeshRenderer* r) const {
  if (r->pending_slot_ < 0) return;
  MeshRenderer* last = pending_.back();
  pending_[static_cast<size_t>(r->pending_slot_)] = last;
  last->pending_slot_ = r->pending_slot_;
  pending_.pop_back();
  r->pending_slot_ = -1;
}

void RendererList::PendObject(const GameObject& object) const {
  for (const auto& c : object.components())
    if (&c->Type() == &MeshRenderer::StaticType()) {
      auto* r = static_cast<MeshRenderer*>(c.get());
      if (r->list_index_ >= 0) Pend(r);
    }
}

const std::vector<RendererList::Cell>& RendererList::Cells() const {
  // The loose cell is made first so that it gets index 0, which is kLooseCell.
  if (cells_.empty()) cells_.emplace_back().loose = true;
  // Until the first look every renderer is pending from its Add.
  if (!changes_) {
    changes_ = std::make_unique<TransformChanges>();
  } else if (!changes_->Look([this](Transform& t) { PendObject(t.gameObject()); })) {
    // When Look returns false, single changes can't be relied on and every renderer is checked
    // again.
    for (MeshRenderer* r : renderers_) Pend(r);
  }
  for (MeshRenderer* r : pending_) {
    r->pending_slot_ = -1;
    const Bounds world = r->bounds();
    if (r->grid_cell_ >= 0 && world == r->grid_bounds_) continue;
    if (Restay(r, world)) continue;
    Unfile(r);
    File(r, world);
  }
  pending_.clear();
  // Sealing waits until all refiling is done, so a cell that lost and gained many members is
  // measured once.
  for (Cell& c : cells_)
    if (c.dirty) Seal(c);
  return cells_;
}

const Bounds& RendererList::FiledBounds(const MeshRenderer& r) { return r.grid_bounds_; }

void RendererList::File(MeshRenderer* r, const Bounds& world) const {
  uint32_t index = kLooseCell;
  if (!Loose(world)) {
    const auto [it, added] = cell_index_.try_emplace(KeyOf(world.center), static_cast<uint32_t>(cells_.size()));
    if (added) cells_.emplace_back().key = it->first;
    index = it->second;
  }
  // Taken after the emplace_back above, which may move the cells.
  Cell& cell = cells_[index];
  r->grid_cell_ = static_cast<int>(index);
  r->grid_slot_ = static_cast<int>(cell.members.size());
  r->grid_bounds_ = world;
  cell_of_[static_cast<size_t>(r->list_index_)] = static_cast<int32_t>(index);
  cell.members.push_back(r);
  cell.dirty = true;
}

void RendererList::Unfile(MeshRenderer* r) const {
  if (r->grid_cell_ < 0) return;
  Cell& cell = cells_[static_cast<size_t>(r->grid_cell_)];
  const auto slot = static_cast<size_t>(r->grid_slot_);
  MeshRenderer* last = cell.members.back();
  cell.members[slot] = last;
  last->grid_slot_ = static_cast<int>(slot);
  cell.members.pop_back();
  cell.dirty = true;
  cell_of_[static_cast<size_t>(r->list_index_)] = -1;
  r->grid_cell_ = r->grid_slot_ = -1;
}

// A creature's limbs move every frame but stay in their cell: the cell's box
// only grows to hold them (a looser box is still sound: its members are then
// tested one by one). Moving out, or leaving, makes it tight again.
bool RendererList::Restay(MeshRenderer* r, const Bounds& world) const {
  if (r->grid_cell_ < 0 || Loose(world)) return false;
  Cell& cell = cells_[static_cast<size_t>(r->grid_cell_)];
  if (cell.loose || cell.key != KeyOf(world.center)) return false;
  r->grid_bounds_ = world;
  // A dirty cell is measured afresh by Seal from the boxes its members hold, so storing the new
  // box is enough.
  if (cell.dirty || (cell.tight.Contains(world.min()) && cell.tight.Contains(world.max()))) return true;
  cell.tight.Encapsulate(world);
  cell.bounds = Padded(cell.tight);
  return true;
}

void RendererList::Seal(Cell& cell) {
  cell.dirty = false;
  if (cell.loose || cell.members.empty()) return;
  Bounds all = cell.members.front()->grid_bounds_;
  for (const MeshRenderer* r : cell.members) all.Encapsulate(r->grid_bounds_);
  cell.tight = all;
  cell.bounds = Padded(all);
}

// Rounding in a plane test must not let the whole decide against a member.
Bounds RendererList::Padded(Bounds all) {
  const glm::vec3 reach = glm::abs(all.center) + all.extents;
  // The margin grows with the distance from the origin, as float error does: centre 1000 and
  // extent 5 add 1e-4 * 1006, about 0.1.
  all.extents += 1e-4f * (reach + glm::vec3(1.0f));
  return all;
}

}  // namespace hollowfen
