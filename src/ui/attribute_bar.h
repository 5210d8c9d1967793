#pragma once
// Binds the ProgressBar on its object to one survival attribute of the
// player: each frame the bar jumps to the attribute's value and maximum.
#include "data/enums.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace hollowfen {

class ProgressBar;

class AttributeBar : public Component {
 public:
  HF_COMPONENT_TYPE(AttributeBar)

  AttributeType attribute = AttributeType::None;
  Ref<ProgressBar> bar;

  void Awake() override;
  void Update() override;
};

}  // namespace hollowfen
