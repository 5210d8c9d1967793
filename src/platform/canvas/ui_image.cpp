/*
 * Holds a picture's settings and keeps the component on the pointer target list while it is
 * enabled.
 */
#include "platform/canvas/ui_image.h"

#include "platform/canvas/event_system.h"

#include <algorithm>

namespace hollowfen {

HF_REGISTER_COMPONENT(UIImage, 0, HF_FIELD(color), HF_FIELD(sprite), HF_FIELD(model), HF_FIELD(preserve_aspect),
                      HF_FIELD(fill_method), HF_FIELD(fill_amount), HF_FIELD(fill_origin), HF_FIELD(fill_clockwise),
                      HF_FIELD(raycast_target))

void UIImage::SetFillAmount(float amount) { fill_amount = std::clamp(amount, 0.0f, 1.0f); }

// Hands over the flag's address, not its value, so the flag must live as long as the listing.
void UIImage::OnEnable() { EventSystem::ListTarget(this, &raycast_target); }
void UIImage::OnDisable() { EventSystem::UnlistTarget(this); }
void UIImage::OnDestroy() { EventSystem::UnlistTarget(this); }

}  // namespace hollowfen
