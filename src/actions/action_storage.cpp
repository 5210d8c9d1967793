/*
 * Opens the storage window through a HUD hook, keyed by the object's unique id; without an id
 * there is no key, so nothing opens.
 */
#include "actions/action_storage.h"

#include "player/hud_links.h"
#include "world/selectable.h"

namespace hollowfen {

HF_REGISTER_ASSET(ActionStorage, AAction, HF_FIELD(max_storage))

void ActionStorage::DoAction(PlayerCharacter*, Selectable* select) const {
  const std::string uid = select ? select->GetUID() : std::string();
  if (uid.empty()) return;
  if (const auto& show = HudLinks::Get().show_storage) show(uid, max_storage);
}

}  // namespace hollowfen
