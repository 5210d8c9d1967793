#pragma once
// How a sub-mesh is drawn. A plain value: each renderer slot holds its own copy,
// so tinting one object never tints another.
#include <string>

#include <glm/glm.hpp>

#include "platform/enum_info.h"
#include "platform/reflection.h"

namespace hollowfen {

enum class BlendMode { Opaque = 0, Cutout = 1, Fade = 2, Transparent = 3 };
HF_ENUM_NAMES(BlendMode, {"Opaque", BlendMode::Opaque}, {"Cutout", BlendMode::Cutout}, {"Fade", BlendMode::Fade},
              {"Transparent", BlendMode::Transparent})

struct Material {
  HF_STRUCT_TYPE(Material)

  // Default draw order of each blend mode: opaque first, then alpha-tested,
  // then blended (back to front).
  static constexpr int kQueueOpaque = 2000;
  static constexpr int kQueueCutout = 2450;
  static constexpr int kQueueTransparent = 3000;
  static constexpr int kQueueLastOpaque = 2500;  // queues above are blended

  glm::vec4 color{1.0f};
  std::string texture;  // content path of the picture; empty for a flat colour
  BlendMode blend_mode = BlendMode::Opaque;
  int render_queue = -1;  // -1: the blend mode's default
  float cutoff = 0.5f;    // Cutout: alpha below this is not drawn
  // Grass in the wind: how far a vertex one unit above its object's ground
  // sways; flat grass ripples in brightness instead. 0 keeps it still.
  float sway = 0;

  static int DefaultQueue(BlendMode mode);
  int renderQueue() const { return render_queue >= 0 ? render_queue : DefaultQueue(blend_mode); }
  bool IsTransparent() const { return renderQueue() > kQueueLastOpaque; }

  bool operator==(const Material&) const = default;
};

}  // namespace hollowfen
