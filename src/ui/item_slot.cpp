/*
 * Turns pointer events and frame time into the slot's callbacks, and craft data into what its
 * icon, texts and highlight show. The pointer handlers set flags and timers and report presses;
 * Update advances those timers and reports long presses and digit keys. SetSlot and SetSlotCustom
 * replace the whole content at once, and the callbacks pass on the item set last, which is null
 * for an empty or custom slot.
 */
#include "ui/item_slot.h"

#include "data/craft_data.h"
#include "platform/canvas/ui_image.h"
#include "platform/canvas/ui_rect.h"
#include "platform/canvas/ui_text.h"
#include "platform/input/input.h"
#include "platform/time.h"
#include "player/hud_links.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(ItemSlot, 0, HF_FIELD(type), HF_FIELD(icon), HF_FIELD(default_icon), HF_FIELD(highlight),
                      HF_FIELD(filter), HF_FIELD(value), HF_FIELD(dura), HF_FIELD(title))

namespace {

constexpr float kDoubleClickWindow = 0.3f;
constexpr float kLongPress = 0.5f;

template <typename T> void Show(const Ref<T>& part, bool on) {
  if (part) part->SetEnabled(on);
}

}  // namespace

// The thing's own model stands in for a missing picture.
const Template* ItemSlot::IconModel(const CraftData& data) {
  // The first kind that matches decides, even when its template is null; an item prefers its
  // ground template and falls back to the equipped one.
  if (const ItemData* i = data.GetItem()) return i->ground_template ? i->ground_template : i->equipped_template;
  if (const ConstructionData* c = data.GetConstruction()) return c->construction_template;
  if (const PlantData* p = data.GetPlant()) return p->plant_template;
  if (const CharacterData* ch = data.GetCharacter()) return ch->character_template;
  return nullptr;
}

void ItemSlot::Start() {
  rect_ = GetComponent<UIRect>();
  Show(highlight, false);
  Show(dura, false);
}

void ItemSlot::Update() {
  const float dt = Time::deltaTime();
  // Set to minus 0.3 by a single click, it climbs from there; below zero means a second press
  // still counts as double. It stops growing once it reaches 1.
  if (double_timer < 1) double_timer += dt;

  // The primary press has already reported onClick; a long hold adds onClickLong. Clearing
  // is_holding here makes it fire once per press.
  if (is_holding) {
    holding_timer += dt;
    if (holding_timer > kLongPress) {
      is_holding = false;
      can_click = false;
      onClickLong.Invoke(item);
    }
  }

  if (type != ItemSlotType::Inventory) return;
  const std::string key = KeyName();
  if (!key.empty() && Input::GetKeyDown(key)) onPressKey.Invoke(item);
}

std::string ItemSlot::KeyName() const {
  // Index 0 gives "1", index 8 gives "9", and index 9 gives 10 % 10, "0".
  if (index < 0 || index >= 10) return "";
  return std::to_string((index + 1) % 10);
}

void ItemSlot::OnPointerDown(const PointerEventData& event) {
  is_holding = true;
  can_click = true;
  holding_timer = 0;
  if (event.button == 0) {
    if (double_timer < 0) {
      double_timer = 0;
      onClickDouble.Invoke(item);
    } else {
      double_timer = -kDoubleClickWindow;
      onClick.Invoke(item);
    }
  } else if (event.button == 1) {
    onClickRight.Invoke(item);
  }
}

void ItemSlot::OnPointerUp(const PointerEventData&) { is_holding = false; }
void ItemSlot::OnPointerExit(const PointerEventData&) { is_holding = false; }
void ItemSlot::OnPointerClick(const PointerEventData&) {}

void ItemSlot::SetSlot(const CraftData* data, int quantity_, float durability_, bool selected) {
  if (!data) {
    item = nullptr;
    quantity = 0;
    durability = 0;
    Show(icon, false);
    Show(value, false);
    Show(dura, false);
    Show(filter, false);
    Show(title, false);
    Show(highlight, false);
    Show(default_icon, true);
    gameObject().SetActive(true);
    return;
  }

  // The old content is kept for the comparison below: a new item or count plays the gain
  // animation, a change of durability alone does not.
  const CraftData* prev_item = item;
  const int prev_quantity = quantity;
  item = data;
  quantity = quantity_;
  durability = durability_;
  if (icon) {
    icon->sprite = data->icon;
    icon->model = IconModel(*data);
    icon->SetEnabled(true);
  }
  if (value) {
    value->text = std::to_string(quantity);
    value->SetEnabled(quantity > 1);
  }
  if (title) {
    title->text = data->title;
    title->SetEnabled(selected);
  }
  Show(highlight, selected);
  Show(default_icon, false);
  // Both marks are hidden first because ShowDurability may return early or leave the filter
  // untouched, which would keep the last item's marks.
  Show(dura, false);
  Show(filter, false);

  if (const ItemData* idata = data->GetItem()) ShowDurability(*idata);
  if (quantity != prev_quantity || item != prev_item) AnimateGain();
  gameObject().SetActive(true);
}

void ItemSlot::ShowDurability(const ItemData& data) {
  if (data.durability_type == DurabilityType::None || data.durability < 0.1f) return;
  // For spoiling items no text shows at 75%; at 50% the text does, at 40% the yellow filter joins
  // it and at 20% it turns red. Other kinds show text at anything below 100% and get no filter.
  const int p = data.GetDurabilityPercent(durability);
  const bool spoils = data.durability_type == DurabilityType::Spoilage;
  if (dura) {
    dura->text = std::to_string(p) + "%";
    dura->SetEnabled(p < 100 && (!spoils || p <= 50));
  }
  if (filter && spoils && p <= 40) {
    filter->color = p > 20 ? HudLinks::FilterYellow() : HudLinks::FilterRed();
    filter->SetEnabled(true);
  }
}

void ItemSlot::SetSlotCustom(const std::string& picture, const std::string& title_text, bool selected) {
  item = nullptr;
  quantity = 1;
  durability = 0;
  if (icon) {
    icon->sprite = picture;
    icon->model = nullptr;
    icon->SetEnabled(!picture.empty());
  }
  Show(value, false);
  Show(dura, false);
  Show(filter, false);
  Show(default_icon, false);
  if (title) {
    title->text = title_text;
    title->SetEnabled(selected);
  }
  Show(highlight, selected);
  gameObject().SetActive(true);
}

void ItemSlot::Hide() { gameObject().SetActive(false); }

void ItemSlot::ShowTitle() { Show(title, true); }

void ItemSlot::SelectSlot() {
  if (item) Show(highlight, true);
}

void ItemSlot::UnselectSlot() { Show(highlight, false); }

// The highlight picture itself holds the selected state, so a slot without one never counts as
// selected.
bool ItemSlot::IsSelected() const { return highlight && highlight->enabled(); }

void ItemSlot::AnimateGain() {
  if (const auto& animate = HudLinks::Get().animate_trigger) animate(gameObject(), "Gain");
}

UIRect* ItemSlot::GetRect() const { return rect_.get(); }

const ConstructionData* ItemSlot::GetConstruction() const { return item ? item->GetConstruction() : nullptr; }

}  // namespace hollowfen
