/*
 * Shows a crafting group's icon and turns pointer clicks into callbacks that carry the group.
 */
#include "ui/category_slot.h"

#include "data/group_data.h"
#include "platform/canvas/ui_image.h"
#include "platform/canvas/ui_rect.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(CategorySlot, 0, HF_FIELD(group), HF_FIELD(icon), HF_FIELD(highlight))

void CategorySlot::Start() {
  rect = GetComponent<UIRect>();
  // A group without an icon name leaves the image's existing sprite in place.
  if (group && !group->icon.empty()) SetSlot(group, group->icon);
  UnselectSlot();
}

void CategorySlot::OnPointerClick(const PointerEventData& event) {
  // Button 0 is the left and 1 the right; other buttons are ignored.
  if (event.button == 0) onClick.Invoke(group);
  else if (event.button == 1) onClickRight.Invoke(group);
}

void CategorySlot::SelectSlot() {
  if (UIImage* h = highlight.get()) h->SetEnabled(true);
}

void CategorySlot::UnselectSlot() {
  if (UIImage* h = highlight.get()) h->SetEnabled(false);
}

// The highlight image itself holds the selected state, so a slot without one reports false even
// after SelectSlot.
bool CategorySlot::IsSelected() const { return highlight && highlight->enabled(); }

UIRect* CategorySlot::GetRect() const { return rect.get(); }

void CategorySlot::SetSlot(const GroupData* group_, const std::string& sprite) {
  group = group_;
  if (UIImage* i = icon.get()) i->sprite = sprite;
}

}  // namespace hollowfen
