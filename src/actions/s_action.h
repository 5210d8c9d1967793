#pragma once
// An action the player can do: on a world object, on an item in a slot, or by
// merging an item with another item or an object. Each concrete action is a
// registered asset class and each asset (content/Actions/*.json, named by its
// "type") is one configured instance of it. Assets are shared and read-only,
// so every operation is const and keeps no state between uses.
#include <string>

#include "platform/asset.h"
#include "platform/reflection.h"

namespace hollowfen {

class PlayerCharacter;
class Selectable;
struct SlotView;

class SAction : public Asset {
 public:
  HF_ASSET_TYPE(SAction)

  std::string title;  // label of the action button and the selected-item indicator

  // On a world object.
  virtual void DoAction(PlayerCharacter* character, Selectable* select) const;
  // On the item of a slot.
  virtual void DoAction(PlayerCharacter* character, SlotView* slot) const;
  virtual bool CanDoAction(PlayerCharacter* character, Selectable* select) const;
  virtual bool CanDoAction(PlayerCharacter* character, SlotView* slot) const;
};

}  // namespace hollowfen
