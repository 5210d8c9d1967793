#pragma once
// The scene's running mesh renderers, kept as they start and stop, so the
// window draws from a list instead of walking every object each frame.
// They are also filed in a grid of cells by where their world box lies, so
// that a camera or the sun's box can skip whole cells at once.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/bounds.h"
#include "platform/scene.h"

namespace hollowfen {

class MeshRenderer;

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
  };

  explicit RendererList(Scene&) {}
  // Every enabled renderer on an active object, in no particular order.
  const std::vector<MeshRenderer*>& renderers() const { return renderers_; }

  void Add(MeshRenderer* r);
  void Remove(MeshRenderer* r);

  // The cells, after refiling every renderer whose world box changed since
  // the last call (a moved transform or parent, another mesh). Empty cells
  // may be among them.
  const std::vector<Cell>& Cells() const;
  // The world box a renderer was filed with: its bounds() as of the last
  // Cells().
  static const Bounds& FiledBounds(const MeshRenderer& r);
  // Its index in Cells().
  static int CellOf(const MeshRenderer& r);

 private:
  void File(MeshRenderer* r, const Bounds& world) const;
  void Unfile(MeshRenderer* r) const;
  static void Seal(Cell& cell);

  std::vector<MeshRenderer*> renderers_;
  mutable std::vector<Cell> cells_;
  mutable std::unordered_map<uint64_t, uint32_t> cell_index_;  // packed cell coordinates -> cells_
};

}  // namespace hollowfen
