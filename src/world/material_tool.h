#pragma once
// Switches a material between the four ways it can be drawn. Building ghosts
// use it for their see-through copies, objects between the camera and the
// player for theirs.
#include "platform/render/material.h"

namespace hollowfen {

class MaterialTool {
 public:
  // Sets how the material blends, writes depth and tests alpha, which all
  // follow its blend mode, and its drawing order: the blend mode's own for
  // Opaque, 2450 for Cutout, 3000 for Fade and Transparent.
  static void ChangeRenderMode(Material& material, BlendMode mode);
};

}  // namespace hollowfen
