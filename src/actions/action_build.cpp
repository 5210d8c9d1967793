/*
 * Starts build mode for the construction an inventory item stands for, and settles the cost in a
 * callback handed to it. The item pointer and slot index are captured by value, so the callback
 * does not depend on the slot view.
 */
#include "actions/action_build.h"

#include "actions/action_support.h"
#include "core/the_audio.h"
#include "data/craft_data.h"
#include "player/player_character.h"
#include "save/player_data.h"
#include "world/buildable.h"
#include "world/slot_view.h"

namespace hollowfen {

HF_REGISTER_ASSET(ActionBuild, SAction)

void ActionBuild::DoAction(PlayerCharacter* character, SlotView* slot) const {
  const ItemData* item = slot ? slot->GetItem() : nullptr;
  if (!character || !item || !item->construction_data || !action_support::IsInventorySlot(slot)) return;
  const int index = slot->index;
  character->CraftConstructionBuildMode(item->construction_data, false, [item, index](Buildable* built) {
    PlayerData* record = PlayerData::Get();
    if (!record) return;
    // The stack is fetched before the removal, since its durability is still needed for the
    // construction afterwards.
    const auto stack = record->GetItemSlot(index);
    record->RemoveItemAt(index, 1);
    const auto placed = built ? record->GetConstructed(built->GetUID()) : nullptr;
    if (stack && placed && item->HasDurability()) placed->durability = stack->durability;
  });
  if (TheAudio* audio = TheAudio::Get()) audio->PlaySFX("craft", item->craft_sound, 0.8f, true);
}

}  // namespace hollowfen
