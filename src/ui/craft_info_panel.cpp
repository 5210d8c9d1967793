/*
 * Fills the recipe panel from one CraftData and passes the craft order on to the player character.
 * ShowData keeps the recipe, RefreshPanel draws it, and Update asks PlayerCanCraft again every
 * frame while the panel is visible, so the button follows changes in what the player carries. Hide
 * drops the recipe, which CraftSubBar reads through GetData to tell a second click on the same
 * recipe from a first.
 */
#include "ui/craft_info_panel.h"

#include "data/craft_data.h"
#include "data/group_data.h"
#include "platform/canvas/ui_button.h"
#include "platform/canvas/ui_text.h"
#include "player/player_character.h"
#include "ui/item_slot.h"

namespace hollowfen {

HF_REGISTER_DERIVED_COMPONENT(CraftInfoPanel, UIPanel, 0, HF_FIELD(slot), HF_FIELD(title), HF_FIELD(desc),
                              HF_FIELD(craft_btn), HF_FIELD(craft_slots))

void CraftInfoPanel::Awake() {
  UIPanel::Awake();
  if (UIButton* btn = craft_btn.get()) btn->onClick.AddListener(this, [this] { OnClickCraft(); });
}

void CraftInfoPanel::Update() {
  UIPanel::Update();
  if (data && IsVisible())
    if (UIButton* btn = craft_btn.get()) btn->interactable = PlayerCanCraft();
}

bool CraftInfoPanel::PlayerCanCraft() const {
  const PlayerCharacter* player = PlayerCharacter::Get();
  return player && data && player->CanCraft(data, false);
}

void CraftInfoPanel::ShowData(const CraftData* data_) {
  data = data_;
  RefreshPanel();
  Show();
}

void CraftInfoPanel::RefreshPanel() {
  if (!data) return;
  if (ItemSlot* s = slot.get()) {
    const ItemData* item = data->GetItem();
    s->SetSlot(data, data->craft_quantity, item ? item->durability : 0.0f, true);
  }
  if (UIText* t = title.get()) t->text = data->title;
  if (UIText* d = desc.get()) d->text = data->desc;

  for (const Ref<ItemSlot>& s : craft_slots)
    if (s) s->Hide();
  const CraftCostData cost = data->GetCraftCost();
  size_t i = 0;
  for (const auto& [item, quantity] : cost.craft_items) {
    // Ingredients beyond the last slot are not shown. With four slots and five ingredients, i
    // stops at 4 and the station below gets no slot either.
    if (i >= craft_slots.size()) break;
    if (ItemSlot* s = craft_slots[i].get()) {
      s->SetSlot(item, quantity, item ? item->durability : 0.0f, false);
      s->ShowTitle();
    }
    ++i;
  }
  if (i < craft_slots.size() && cost.craft_near) {
    if (ItemSlot* s = craft_slots[i].get()) {
      s->SetSlotCustom(cost.craft_near->icon, cost.craft_near->title, false);
      s->ShowTitle();
    }
  }
  if (UIButton* btn = craft_btn.get()) btn->interactable = PlayerCanCraft();
}

void CraftInfoPanel::OnClickCraft() {
  PlayerCharacter* player = PlayerCharacter::Get();
  if (!player || !PlayerCanCraft()) return;
  // The order goes out before Hide, because Hide sets data to null.
  player->CraftCraftable(data);
  if (UIButton* btn = craft_btn.get()) btn->interactable = false;
  Hide();
}

void CraftInfoPanel::Hide(bool instant) {
  UIPanel::Hide(instant);
  // With no recipe kept, a later click on the same recipe opens the panel again instead of closing
  // it.
  data = nullptr;
}

}  // namespace hollowfen
