#pragma once
// A picture on the canvas: a plain colour rectangle, a picture file, or an
// object tree drawn as a picture (item icons), partly filled when it shows an
// amount (bars, the clock). The renderer draws it through ui_draw_list.h.
#include <string>

#include <glm/glm.hpp>

#include "platform/component.h"
#include "platform/enum_info.h"

namespace hollowfen {

class Template;

// None draws the whole picture; the others show fill_amount of it.
enum class UIFillMethod : int32_t { None = 0, Horizontal = 1, Vertical = 2, Radial360 = 4 };
HF_ENUM_NAMES(UIFillMethod, {"None", UIFillMethod::None}, {"Horizontal", UIFillMethod::Horizontal},
              {"Vertical", UIFillMethod::Vertical}, {"Radial360", UIFillMethod::Radial360})

class UIImage final : public Component {
 public:
  HF_COMPONENT_TYPE(UIImage)

  glm::vec4 color{1.0f};
  // A picture of the content folder ("Icons/axe.png"); "" for none.
  std::string sprite;
  // Drawn as the picture when there is no sprite: the object tree framed to
  // fit the rectangle (icons rendered from an item's model).
  const Template* model = nullptr;
  bool preserve_aspect = false;  // fit the picture inside the rectangle, keeping its shape

  UIFillMethod fill_method = UIFillMethod::None;
  float fill_amount = 1.0f;  // 0 to 1
  // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom,
  // 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
  int fill_origin = 0;
  bool fill_clockwise = true;  // Radial360, clockwise as seen on the screen

  bool raycast_target = true;  // catches the pointer

  // Multiplies color when drawn; set by buttons for their hover and press looks.
  glm::vec4 tint{1.0f};

  void SetFillAmount(float amount);  // clamped to 0..1

  // Listed as something the pointer can hit while running.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace hollowfen
