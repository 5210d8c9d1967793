/*
 * Looks up the owning character among the parents once, in Awake, and answers later queries from
 * that stored reference.
 */
#include "player/equip_attach.h"

#include "player/player_character.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(EquipAttach, 0, HF_FIELD(slot), HF_FIELD(side), HF_FIELD(scale))

void EquipAttach::Awake() { character = GetComponentInParent<PlayerCharacter>(); }

PlayerCharacter* EquipAttach::GetCharacter() const { return character.get(); }

}  // namespace hollowfen
