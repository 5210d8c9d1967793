#include "platform/navigation/nav_mesh_surface.h"

#include "platform/log.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/scene.h"

namespace hollowfen {

// Early, so the mesh is there before anything asks for a path.
HF_REGISTER_COMPONENT(NavMeshSurface, -850)

void NavMeshSurface::Start() {
  if (!scene().Service<NavMesh>().BakeFromScene())
    Log::Warning("Scene \"" + scene().name() + "\" has no walkable surface to bake");
}

}  // namespace hollowfen
