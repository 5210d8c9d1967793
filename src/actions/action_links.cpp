// The actions answer Selectable::Use (world/ sits below them and calls them
// through ActionLinks).
#include "actions/a_action.h"
#include "actions/m_action.h"
#include "world/selectable.h"
#include "world/slot_view.h"
#include "world/world_links.h"

namespace hollowfen {

namespace {

const AAction* FindAutoAction(Selectable& select, PlayerCharacter* character) {
  for (const SAction* action : select.actions) {
    const auto* automatic = dynamic_cast<const AAction*>(action);
    if (automatic && automatic->CanDoAction(character, &select)) return automatic;
  }
  return nullptr;
}

bool TryMerge(const MAction& merge, PlayerCharacter* character, SlotView* slot, Selectable& select) {
  if (!merge.CanDoAction(character, &select)) return false;
  merge.DoAction(character, slot, &select);
  return true;
}

bool TryAuto(const AAction& action, PlayerCharacter* character, Selectable& select) {
  if (!action.CanDoAction(character, &select)) return false;
  action.DoAction(character, &select);
  return true;
}

// Filled once as the program loads: the actions are always there.
const bool kLinked = [] {
  ActionLinks& links = ActionLinks::Get();
  links.find_auto_action = &FindAutoAction;
  links.try_merge = &TryMerge;
  links.try_auto = &TryAuto;
  return true;
}();

}  // namespace

}  // namespace hollowfen
