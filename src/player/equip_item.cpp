/*
 * Keeps an equipped model on its attachment point by copying the point's world pose late in each
 * frame, and destroys the model once that point is gone.
 */
#include "player/equip_item.h"

#include "data/craft_data.h"
#include "platform/scene.h"
#include "player/equip_attach.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(EquipItem, 0, HF_FIELD(data), HF_FIELD(attack_melee_anim), HF_FIELD(attack_ranged_anim),
                      HF_FIELD(attack_windup), HF_FIELD(attack_windout), HF_FIELD(child_left), HF_FIELD(child_right))

void EquipItem::Awake() { start_scale = transform().localScale(); }

PlayerCharacter* EquipItem::GetCharacter() const { return target ? target->GetCharacter() : nullptr; }

void EquipItem::Follow(GameObject& part, const EquipAttach& point) const {
  part.transform().SetPositionAndRotation(point.transform().position(), point.transform().rotation());
  // Scales from the size stored in Awake, not the current one, so the factor cannot compound: 2 at
  // a point scale of 0.5 gives 1 every frame.
  part.transform().SetLocalScale(start_scale * point.scale);
}

// After every other frame step, so the model sits where the body was posed this frame.
void EquipItem::LateUpdate() {
  const EquipAttach* point = target.get();
  if (!point) {
    scene().Destroy(&gameObject());
    return;
  }
  // The root goes first, since moving it later would drag along parts parented under it.
  Follow(gameObject(), *point);
  if (child_right && target_right) Follow(*child_right, *target_right);
  if (child_left && target_left) Follow(*child_left, *target_left);
}

}  // namespace hollowfen
