/*
 * Polls the player's attribute through the HUD links and passes it to the bar as whole numbers.
 */
#include "ui/attribute_bar.h"

#include "platform/mathf.h"
#include "player/hud_links.h"
#include "ui/progress_bar.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(AttributeBar, 0, HF_FIELD(attribute))

void AttributeBar::Awake() { bar = GetComponent<ProgressBar>(); }

void AttributeBar::Update() {
  // Without a player the bar keeps its last figures.
  if (!bar || !HudLinks::PlayerExists()) return;
  const HudLinks& links = HudLinks::Get();
  // An attribute link that is not set counts as 0.
  const float max = links.attribute_max ? links.attribute_max(attribute) : 0.0f;
  const float value = links.attribute_value ? links.attribute_value(attribute) : 0.0f;
  bar->SetMax(mathf::RoundToInt(max));
  bar->SetValue(mathf::RoundToInt(value));
}

}  // namespace hollowfen
