#pragma once
// One category button of the crafting bar: the group's icon, a highlight while
// selected, and its clicks reported with the group.
#include <string>

#include "platform/callback_list.h"
#include "platform/canvas/pointer_events.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace hollowfen {

class GroupData;
class UIImage;
class UIRect;

class CategorySlot : public Component, public IPointerClickHandler {
 public:
  HF_COMPONENT_TYPE(CategorySlot)

  const GroupData* group = nullptr;
  Ref<UIImage> icon;
  Ref<UIImage> highlight;
  CallbackList<const GroupData*> onClick;
  CallbackList<const GroupData*> onClickRight;
  int slot_index = -1;
  Ref<UIRect> rect;

  void Start() override;
  void OnPointerClick(const PointerEventData& event) override;

  void SelectSlot();
  void UnselectSlot();
  bool IsSelected() const;
  void SetSlot(const GroupData* group, const std::string& sprite);
  UIRect* GetRect() const;
};

}  // namespace hollowfen
