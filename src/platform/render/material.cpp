/*
 * Registers the material's content fields and maps each blend mode to its default queue.
 */
#include "platform/render/material.h"

namespace hollowfen {

HF_REGISTER_STRUCT(Material, HF_FIELD(color), HF_FIELD(texture), HF_FIELD(blend_mode), HF_FIELD(render_queue),
                   HF_FIELD(cutoff), HF_FIELD(sway))

int Material::DefaultQueue(BlendMode mode) {
  switch (mode) {
    case BlendMode::Opaque: return kQueueOpaque;
    case BlendMode::Cutout: return kQueueCutout;
    case BlendMode::Fade:
    case BlendMode::Transparent: return kQueueTransparent;
  }
  // Reached only by a value outside the enum, which then sorts as opaque.
  return kQueueOpaque;
}

}  // namespace hollowfen
