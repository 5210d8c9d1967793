#pragma once
// One square of a bar or panel showing a craftable thing (an item with its
// count and durability, or a recipe; the actions see only that, its
// SlotView). It reports presses as clicks, right clicks, double clicks, long
// presses and, in the inventory, digit keys, and plays its "Gain" animation
// when its content changes.
//
// Click timing (real seconds, not stopped by the game's pause):
//  - a primary press reports onClick at once; a second primary press less
//    than 0.3 s later reports onClickDouble instead, and the press after that
//    is a single click again;
//  - a press held past 0.5 s reports onClickLong once;
//  - inventory slot i answers to the digit key i + 1 (slot 9 to "0"; slots
//    from 10 on have none).
#include <string>

#include "platform/callback_list.h"
#include "platform/canvas/pointer_events.h"
#include "platform/component.h"
#include "platform/enum_info.h"
#include "platform/ref.h"
#include "world/slot_view.h"

namespace hollowfen {

class CraftData;
class Template;
class ItemData;
class ConstructionData;
class UIImage;
class UIText;
class UIRect;

class ItemSlot : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerExitHandler,
                 public IPointerClickHandler,
                 public SlotView {
 public:
  HF_COMPONENT_TYPE(ItemSlot)

  Ref<UIImage> icon;
  Ref<UIImage> default_icon;
  Ref<UIImage> highlight;
  Ref<UIImage> filter;
  Ref<UIText> value;
  Ref<UIText> dura;
  Ref<UIText> title;

  CallbackList<const CraftData*> onClick;
  CallbackList<const CraftData*> onClickRight;
  CallbackList<const CraftData*> onClickLong;
  CallbackList<const CraftData*> onClickDouble;
  CallbackList<const CraftData*> onPressKey;

  bool is_holding = false;
  bool can_click = false;
  float holding_timer = 0;
  float double_timer = 0;

  void Start() override;
  void Update() override;
  void OnPointerDown(const PointerEventData& event) override;
  void OnPointerUp(const PointerEventData& event) override;
  void OnPointerExit(const PointerEventData& event) override;
  void OnPointerClick(const PointerEventData& event) override;

  void SetSlot(const CraftData* data, int quantity, float durability, bool selected);
  // Recipe lines and requirements: a picture ("" for none) and a title.
  void SetSlotCustom(const std::string& picture, const std::string& title_text, bool selected);
  void Hide();
  void ShowTitle();
  void SelectSlot();
  void UnselectSlot();
  bool IsSelected() const;
  void AnimateGain();

  const CraftData* GetCraftable() const { return item; }
  const ConstructionData* GetConstruction() const;
  int GetQuantity() const { return quantity; }
  float GetDurability() const { return durability; }
  UIRect* GetRect() const;
  // The model an icon is drawn from when the definition names no picture.
  static const Template* IconModel(const CraftData& data);

  // The digit key of this slot ("1".."9", "0"), "" when it has none.
  std::string KeyName() const;

 private:
  void ShowDurability(const ItemData& data);
  Ref<UIRect> rect_;
};

}  // namespace hollowfen
