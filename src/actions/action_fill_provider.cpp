/*
 * Fills a container from an item provider, which gives up one unit in exchange. The provider is
 * either one found in reach or the one on the selected object, and both ways meet in FillFrom. The
 * swap itself is left to ActionFill's static helpers, so equipped and carried containers behave as
 * they do there.
 */
#include "actions/action_fill_provider.h"

#include "actions/action_fill.h"
#include "actions/action_support.h"
#include "platform/game_object.h"
#include "world/item_provider.h"
#include "world/selectable.h"
#include "world/slot_view.h"

namespace hollowfen {

HF_REGISTER_ASSET(ActionFillProvider, MAction, HF_FIELD(fill_range))

namespace {

ItemProvider* ProviderOf(Selectable* select) { return select ? select->GetComponent<ItemProvider>() : nullptr; }

}  // namespace

ItemProvider* ActionFillProvider::NearestProvider(const PlayerCharacter* character) const {
  if (!character) return nullptr;
  // The provider is read from the one object the group search returns. If that object has no
  // provider the result is null, and no farther one is tried.
  return ProviderOf(
      action_support::NearestGroupInReach(merge_target, action_support::PositionOf(character), fill_range));
}

void ActionFillProvider::FillFrom(PlayerCharacter* character, SlotView* slot, ItemProvider* provider,
                                  const glm::vec3& pos) {
  // The unit is taken only when the container can be filled with it.
  if (!provider || !provider->HasItem() || !provider->item || !ActionFill::CanFill(character, slot)) return;
  // Fill does nothing on a null item and reports no failure, which is why the item is tested
  // above, before the unit is spent.
  provider->RemoveItem();
  ActionFill::Fill(character, slot, provider->item, pos);
}

bool ActionFillProvider::CanDoAction(PlayerCharacter* character, SlotView*) const {
  const ItemProvider* provider = NearestProvider(character);
  return provider && provider->HasItem();
}

// Only the provider's stock counts here; whether the object belongs to the group is tested in
// DoAction.
bool ActionFillProvider::CanDoAction(PlayerCharacter*, Selectable* select) const {
  const ItemProvider* provider = ProviderOf(select);
  return provider && provider->HasItem();
}

void ActionFillProvider::DoAction(PlayerCharacter* character, SlotView* slot) const {
  FillFrom(character, slot, NearestProvider(character), action_support::PositionOf(character));
}

void ActionFillProvider::DoAction(PlayerCharacter* character, SlotView* slot, Selectable* select) const {
  if (select && select->HasGroup(merge_target)) FillFrom(character, slot, ProviderOf(select), select->GetPosition());
}

}  // namespace hollowfen
