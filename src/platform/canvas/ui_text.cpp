/*
 * Registers the text's fields and keeps the component on the pointer target list from OnEnable
 * until it is disabled or destroyed.
 */
#include "platform/canvas/ui_text.h"

#include "platform/canvas/event_system.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(UIText, 0, HF_FIELD(text), HF_FIELD(font), HF_FIELD_IN(font_size, 0, 512), HF_FIELD(color),
                      HF_FIELD(alignment), HF_FIELD(raycast_target))

void UIText::OnEnable() { EventSystem::ListTarget(this, &raycast_target); }
void UIText::OnDisable() { EventSystem::UnlistTarget(this); }
void UIText::OnDestroy() { EventSystem::UnlistTarget(this); }

}  // namespace hollowfen
