/*
 * Sets a material's blend mode together with its render queue, so the two stay in step; Fade and
 * Transparent share one queue.
 */
#include "world/material_tool.h"

namespace hollowfen {

void MaterialTool::ChangeRenderMode(Material& material, BlendMode mode) {
  material.blend_mode = mode;
  switch (mode) {
    case BlendMode::Opaque: material.render_queue = -1; break;
    case BlendMode::Cutout: material.render_queue = Material::kQueueCutout; break;
    case BlendMode::Fade:
    case BlendMode::Transparent: material.render_queue = Material::kQueueTransparent; break;
  }
}

}  // namespace hollowfen
