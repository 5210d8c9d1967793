#pragma once
// The scene's running mesh renderers, kept as they start and stop, so the
// window draws from a list instead of walking every object each frame.
// They are also filed in a grid of cells by where their world box lies, so
// that a camera or the sun's box can skip whole cells at once.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/bounds.h"
#include "platform/scene.h"

namespace hollowfen {

class GameObject;
class MeshRenderer;
class TransformChanges;

class RendererList : public SceneService {
 public:
  // Edge of a grid cell on the ground, in world units.
  static constexpr float kCellSize = 16.0f;

  struct Cell {
    // Holds every member's world box, a little larger so that a test that
    // finds the cell wholly outside (or inside) a plane holds for each member.
    Bounds bounds;
    std::vector<MeshRenderer*> members;
    // Boxes larger than a cell (the ground) share one cell that is never
    // trusted as a whole: each member is tested on its own.
    bool loose = false;
    bool dirty = false;
    uint64_t key = 0;  // its packed coordinates on the ground
    Bounds tight;      // `bounds` before the padding
  };

  explicit RendererList(Scene&);
  ~RendererList() override;
  // Every enabled renderer on an active object, in no particular order.
  const std::vector<MeshRenderer*>& renderers() const { return renderers_; }

  void Add(MeshRenderer* r);
  void Remove(MeshRenderer* r);
  // The renderers on `object` may have another mesh or none: they are
  // refiled at the next Cells().
  void MeshChanged(const GameObject& object);

  // The cells, after refiling every renderer whose world box changed since
  // the last call (a moved transform or parent, another mesh). Empty cells
  // may be among them. Only renderers whose transform changed, or whose
  // filter told of another mesh, are looked at.
  const std::vector<Cell>& Cells() const;
  // For each of renderers(), in the same order: its index in Cells(), as of
  // the last Cells(). A walk that skips whole cells reads this instead of
  // every renderer.
  const std::vector<int32_t>& CellsOfRenderers() const { return cell_of_; }
  // The world box a renderer was filed with: its bounds() as of the last
  // Cells().
  static const Bounds& FiledBounds(const MeshRenderer& r);

 private:
  void File(MeshRenderer* r, const Bounds& world) const;
  void Unfile(MeshRenderer* r) const;
  void Pend(MeshRenderer* r) const;
  void Unpend(MeshRenderer* r) const;
  void PendObject(const GameObject& object) const;
  bool Restay(MeshRenderer* r, const Bounds& world) const;
  static void Seal(Cell& cell);
  static Bounds Padded(Bounds all);

  std::vector<MeshRenderer*> renderers_;
  mutable std::vector<int32_t> cell_of_;
  // Renderers whose box may have changed since the last Cells().
  mutable std::vector<MeshRenderer*> pending_;
  // Made at the first Cells(): a scene nobody draws (headless) keeps no log.
  mutable std::unique_ptr<TransformChanges> changes_;
  mutable std::vector<Cell> cells_;
  mutable std::unordered_map<uint64_t, uint32_t> cell_index_;  // packed cell coordinates -> cells_
};

}  // namespace hollowfen
