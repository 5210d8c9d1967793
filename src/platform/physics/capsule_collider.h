#pragma once
// A capsule around `center` along one local axis. `height` is the whole
// length, caps included (never less than the diameter). The object's scale
// along the axis stretches the height; the larger of the other two scales the
// radius.
#include "platform/enum_info.h"
#include "platform/physics/collider.h"

namespace hollowfen {

enum class CapsuleDirection { X = 0, Y = 1, Z = 2 };
HF_ENUM_NAMES(CapsuleDirection, {"X", CapsuleDirection::X}, {"Y", CapsuleDirection::Y}, {"Z", CapsuleDirection::Z})

class CapsuleCollider : public Collider {
 public:
  HF_COMPONENT_TYPE(CapsuleCollider)

  float radius = 0.5f;
  float height = 2.0f;
  CapsuleDirection direction = CapsuleDirection::Y;

  ColliderShape shape() const override;
};

}  // namespace hollowfen
