#pragma once
// A text on the canvas, laid out inside its rectangle: wrapped at the
// rectangle's width, placed by its alignment, free to overflow downward.
#include <string>

#include <glm/glm.hpp>

#include "platform/component.h"
#include "platform/enum_info.h"

namespace hollowfen {

enum class UITextAlignment : int32_t {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8
};
HF_ENUM_NAMES(UITextAlignment, {"UpperLeft", UITextAlignment::UpperLeft}, {"UpperCenter", UITextAlignment::UpperCenter},
              {"UpperRight", UITextAlignment::UpperRight}, {"MiddleLeft", UITextAlignment::MiddleLeft},
              {"MiddleCenter", UITextAlignment::MiddleCenter}, {"MiddleRight", UITextAlignment::MiddleRight},
              {"LowerLeft", UITextAlignment::LowerLeft}, {"LowerCenter", UITextAlignment::LowerCenter},
              {"LowerRight", UITextAlignment::LowerRight})

class UIText final : public Component {
 public:
  HF_COMPONENT_TYPE(UIText)

  std::string text;
  // A font file of the content folder ("Fonts/x.ttf"); "" for the game's font.
  std::string font;
  int font_size = 14;  // canvas units (line height)
  glm::vec4 color{1.0f};
  UITextAlignment alignment = UITextAlignment::UpperLeft;
  bool raycast_target = true;

  // Listed as something the pointer can hit while running.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace hollowfen
