#include "platform/render/renderer_list.h"

#include <algorithm>
#include <cmath>

#include "platform/render/mesh_renderer.h"

namespace hollowfen {

namespace {

constexpr uint32_t kLooseCell = 0;

uint64_t KeyOf(const glm::vec3& at) {
  const auto x = static_cast<int32_t>(std::floor(at.x / RendererList::kCellSize));
  const auto z = static_cast<int32_t>(std::floor(at.z / RendererList::kCellSize));
  return static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32 | static_cast<uint32_t>(z);
}

bool Loose(const Bounds& world) { return std::max(world.extents.x, world.extents.z) > RendererList::kCellSize; }

}  // namespace

void RendererList::Add(MeshRenderer* r) {
  if (r->list_index_ >= 0) return;
  r->list_index_ = static_cast<int>(renderers_.size());
  renderers_.push_back(r);
}

void RendererList::Remove(MeshRenderer* r) {
  const int i = r->list_index_;
  if (i < 0 || i >= static_cast<int>(renderers_.size()) || renderers_[i] != r) return;
  Unfile(r);
  MeshRenderer* last = renderers_.back();
  renderers_[i] = last;
  last->list_index_ = i;
  renderers_.pop_back();
  r->list_index_ = -1;
}

const std::vector<RendererList::Cell>& RendererList::Cells() const {
  if (cells_.empty()) cells_.push_back(Cell{{}, {}, true, false});
  for (MeshRenderer* r : renderers_) {
    const Bounds world = r->bounds();
    if (r->grid_cell_ >= 0 && world == r->grid_bounds_) continue;
    Unfile(r);
    File(r, world);
  }
  for (Cell& c : cells_)
    if (c.dirty) Seal(c);
  return cells_;
}

const Bounds& RendererList::FiledBounds(const MeshRenderer& r) { return r.grid_bounds_; }

int RendererList::CellOf(const MeshRenderer& r) { return r.grid_cell_; }

void RendererList::File(MeshRenderer* r, const Bounds& world) const {
  uint32_t index = kLooseCell;
  if (!Loose(world)) {
    const auto [it, added] = cell_index_.try_emplace(KeyOf(world.center), static_cast<uint32_t>(cells_.size()));
    if (added) cells_.emplace_back();
    index = it->second;
  }
  Cell& cell = cells_[index];
  r->grid_cell_ = static_cast<int>(index);
  r->grid_slot_ = static_cast<int>(cell.members.size());
  r->grid_bounds_ = world;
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
  r->grid_cell_ = r->grid_slot_ = -1;
}

void RendererList::Seal(Cell& cell) {
  cell.dirty = false;
  if (cell.loose || cell.members.empty()) return;
  Bounds all = cell.members.front()->grid_bounds_;
  for (const MeshRenderer* r : cell.members) all.Encapsulate(r->grid_bounds_);
  // Rounding in a plane test must not let the whole decide against a member.
  const glm::vec3 reach = glm::abs(all.center) + all.extents;
  all.extents += 1e-4f * (reach + glm::vec3(1.0f));
  cell.bounds = all;
}

}  // namespace hollowfen
