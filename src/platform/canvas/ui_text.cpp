#include "platform/canvas/ui_text.h"

#include "platform/canvas/canvas_layout.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(UIText, 0, HF_FIELD(text), HF_FIELD(font), HF_FIELD_IN(font_size, 0, 512), HF_FIELD(color),
                      HF_FIELD(alignment), HF_FIELD(raycast_target))

void UIText::OnEnable() { ListRaycastCandidate(this, &raycast_target); }
void UIText::OnDisable() { UnlistRaycastCandidate(this); }
void UIText::OnDestroy() { UnlistRaycastCandidate(this); }

}  // namespace hollowfen
