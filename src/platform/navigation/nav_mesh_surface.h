#pragma once
// A hand-made map's walkable surface: baked from the scene's still colliders
// when the scene starts, so walks can follow paths around what blocks them.
// Generated worlds bake their own once the world is built.
#include "platform/component.h"

namespace hollowfen {

class NavMeshSurface : public Component {
 public:
  HF_COMPONENT_TYPE(NavMeshSurface)

  void Start() override;
};

}  // namespace hollowfen
