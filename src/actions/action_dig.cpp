/*
 * Picks a target around the character when the dig starts and applies the result when it ends, 1.5
 * seconds later. A dig spot in range takes precedence over a plant, even a nearer one.
 */
#include "actions/action_dig.h"

#include "actions/action_support.h"
#include "platform/game_object.h"
#include "player/player_character.h"
#include "save/player_data.h"
#include "world/dig_spot.h"
#include "world/plant.h"
#include "world/slot_view.h"

namespace hollowfen {

HF_REGISTER_ASSET(ActionDig, SAction, HF_FIELD(dig_range))

bool ActionDig::CanDoAction(PlayerCharacter*, SlotView* slot) const {
  return slot && slot->type == ItemSlotType::Equipment;
}

void ActionDig::DoAction(PlayerCharacter* character, SlotView* slot) const {
  if (!character || !slot) return;
  const glm::vec3 pos = action_support::PositionOf(character);
  DigSpot* spot = DigSpot::GetNearest(pos, dig_range);
  Plant* plant = Plant::GetNearest(pos, dig_range);
  const glm::vec3 face = spot ? spot->transform().position() : plant ? plant->transform().position() : pos;
  const int eslot = slot->index;
  character->TriggerAction(
      action_support::DigAnim(), face, kDuration,
      [eslot, held_spot = Ref<DigSpot>(spot), held_plant = Ref<Plant>(plant), had_spot = spot != nullptr] {
        // had_spot keeps the choice made at the start, because a null Ref alone cannot tell "no
        // spot" from "spot gone meanwhile". In the second case the plant is not dug out instead.
        if (had_spot) {
          if (DigSpot* s = held_spot.get()) s->Dig();
        } else if (Plant* p = held_plant.get()) {
          p->Kill();
        }
        // The slot may have been emptied during the dig, so wear applies only if it still holds
        // something.
        if (PlayerData* record = PlayerData::Get(); record && record->GetEquippedItemSlot(eslot))
          record->AddEquipDurability(eslot, -1.0f);
      });
}

}  // namespace hollowfen
