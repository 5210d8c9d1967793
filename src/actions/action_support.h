#pragma once
// Small things many actions ask of the character and the record: the names
// of the animations they play, where the character stands, and the
// equipment slot that holds a tool of a group.
#include <string>

#include <glm/glm.hpp>

namespace hollowfen {

class GroupData;
class PlayerCharacter;
class Selectable;
struct SlotView;

namespace action_support {

// The player animation's names; "" when the scene has no animation driver.
std::string TakeAnim();
std::string DigAnim();
std::string WaterAnim();

// The character's position; the origin without a character.
glm::vec3 PositionOf(const PlayerCharacter* character);

// Distance from `pos` to the nearest of the object's place and its colliders
// boxes: a lake is reached at its shore, not at its centre.
float ReachDistance(const Selectable& select, const glm::vec3& pos);

// The nearest active selectable of `group` whose reach distance from `pos` is
// strictly below `range` (ties to the earlier one); none without one.
Selectable* NearestGroupInReach(const GroupData* group, const glm::vec3& pos, float range);

// The equipment index of the first equipped item of `group`, -1 without one.
int EquippedSlotInGroup(const GroupData* group);

// The slot's item acts on the inventory slot of the same number: a storage
// or equipment slot must not touch the inventory slot that shares its index.
bool IsInventorySlot(const SlotView* slot);

// The inventory slot at the slot's index still holds the item the slot shows.
bool HoldsShownItem(const SlotView* slot);

}  // namespace action_support
}  // namespace hollowfen
