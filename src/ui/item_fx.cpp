/*
 * Draws the moving item icons of the HUD and the effect tied to an equipped item's animations.
 * ItemTakeFX flies an icon from a world position to an inventory slot and then destroys itself;
 * ItemSelectedFX keeps the selected item at the pointer; ItemMergeFX marks a world object the
 * selected item can be merged with; ItemAnimFX shows an object for the length of a named
 * animation. The first three work in canvas coordinates, so world and screen points are converted
 * before PlaceAt uses them. The two selection markers read the selected slot from TheUI every
 * frame and store no copy of it.
 */
#include "ui/item_fx.h"

#include "actions/m_action.h"
#include "data/craft_data.h"
#include "data/game_data.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/ui_image.h"
#include "platform/canvas/ui_rect.h"
#include "platform/canvas/ui_text.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/scene.h"
#include "platform/scene_manager.h"
#include "platform/template.h"
#include "platform/time.h"
#include "player/equip_item.h"
#include "player/hud_links.h"
#include "player/player_character.h"
#include "player/player_controls_mouse.h"
#include "player/the_camera.h"
#include "ui/inventory_bar.h"
#include "ui/item_slot.h"
#include "ui/the_ui.h"
#include "world/selectable.h"
#include "world/world_links.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(ItemTakeFX, 0, HF_FIELD(icon), HF_FIELD(fx_speed))
HF_REGISTER_COMPONENT(ItemSelectedFX, 0, HF_FIELD(icon_group), HF_FIELD(icon), HF_FIELD(title))
HF_REGISTER_COMPONENT(ItemMergeFX, 0, HF_FIELD(icon_group), HF_FIELD(icon), HF_FIELD(title))
HF_REGISTER_COMPONENT(ItemAnimFX, 0, HF_FIELD(anim), HF_FIELD(fx))

namespace {

constexpr float kTakeLifetime = 2.0f;
constexpr float kArrived = 0.1f;
constexpr float kOffScreen = -10000.0f;

Camera* GameCamera() {
  Camera* cam = TheCamera::GetCamera();
  return cam ? cam : Camera::main();
}

// A world point on the canvas of `c`; far off it when behind the camera.
glm::vec2 WorldToCanvas(const Component& c, const glm::vec3& world) {
  const Camera* cam = GameCamera();
  const Canvas* canvas = c.GetComponentInParent<Canvas>();
  // Without a camera or canvas there is no meaningful point, so the icon goes far off the canvas
  // instead of showing in a corner.
  if (!cam || !canvas) return glm::vec2(kOffScreen);
  const glm::vec3 screen = cam->WorldToScreenPoint(world);
  if (screen.z <= 0) return glm::vec2(kOffScreen);
  return canvas->ScreenToCanvas(glm::vec2(screen));
}

glm::vec2 ScreenToCanvas(const Component& c, const glm::vec2& screen) {
  const Canvas* canvas = c.GetComponentInParent<Canvas>();
  return canvas ? canvas->ScreenToCanvas(screen) : screen;
}

void PlaceAt(UIRect* rect, const glm::vec2& canvas_point) {
  if (!rect) return;
  // Both anchors go to the canvas origin, so that anchored_position is the canvas point itself and
  // does not depend on how the rectangle was authored.
  rect->anchor_min = rect->anchor_max = glm::vec2(0.0f);
  rect->anchored_position = canvas_point;
}

void ShowIcon(UIImage* icon, const ItemData& item) {
  if (!icon) return;
  icon->sprite = item.icon;
  icon->model = ItemSlot::IconModel(item);
}

void SetVisible(GameObject* object, bool visible) {
  // Acts only on a change, because the markers call this every frame.
  if (object && object->activeSelf() != visible) object->SetActive(visible);
}

void SetVisible(UIText* text, bool visible) {
  if (text && text->enabled() != visible) text->SetEnabled(visible);
}

ItemSlot* SelectedSlot() {
  TheUI* ui = TheUI::Get();
  return ui ? ui->GetSelectedItemSlot() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- take

void ItemTakeFX::DoTakeFX(const glm::vec3& pos, const ItemData* item, int target_slot) {
  const GameData* data = GameData::Get();
  Scene* scene = SceneManager::Current();
  if (!data || !data->item_take_fx || !scene || !item) return;
  GameObject* copy = scene->Instantiate(*data->item_take_fx, pos, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  ItemTakeFX* fx = copy ? copy->GetComponentInChildren<ItemTakeFX>() : nullptr;
  // The slot is handed over right after the copy is made, since Start destroys a copy whose target
  // is still negative.
  if (fx) fx->SetItem(item, target_slot);
}

void ItemTakeFX::Awake() {
  start_pos = transform().position();
  rect_ = icon ? icon->GetComponent<UIRect>() : nullptr;
  // The authored scale is kept because Update shrinks the icon as a fraction of it.
  if (rect_) start_scale = rect_->transform().localScale();
  start_point_ = WorldToCanvas(*this, start_pos);
  PlaceAt(rect_.get(), start_point_);
}

void ItemTakeFX::SetItem(const ItemData* item, int slot) {
  slot_target = slot;
  if (item) ShowIcon(icon.get(), *item);
}

void ItemTakeFX::Start() {
  if (slot_target < 0) scene().Destroy(&gameObject());
}

void ItemTakeFX::Update() {
  UIRect* rect = rect_.get();
  if (!rect) {
    scene().Destroy(&gameObject());
    return;
  }
  const InventoryBar* bar = InventoryBar::Get();
  // The slot's position is read again each frame, so the icon still heads for it if the bar moves
  // during the flight.
  const glm::vec2 slot_px = bar ? glm::vec2(bar->GetSlotWorldPosition(slot_target)) : glm::vec2(0.0f);
  const glm::vec2 target = ScreenToCanvas(*this, slot_px);
  const glm::vec2 here = rect->anchored_position;
  const glm::vec2 d = target - here;
  const float dist = glm::length(d);
  const float whole = glm::length(target - start_point_);
  // The step is capped at the distance left, so the icon cannot overshoot. At speed 500 and a
  // frame of 0.016 s the step would be 8, but with 3 left it is 3.
  const float step = std::min(fx_speed * Time::deltaTime(), dist);
  // At distance 0 there is no direction, and the division would fail.
  if (dist > 0) rect->anchored_position = here + d / dist * step;
  // The icon shrinks with the share of the way still ahead: on a path of 400 with 100 left it has
  // a quarter of its size. A path of length 0 gives scale 0.
  const float k = whole > 0 ? dist / whole : 0.0f;
  rect->transform().SetLocalScale(start_scale * k);
  timer += Time::deltaTime();
  // The distance was measured before this frame's step, so an icon that has just landed is removed
  // on the next frame. The time limit ends flights that would take too long, such as one that
  // began far off the canvas.
  if (dist < kArrived || timer > kTakeLifetime) scene().Destroy(&gameObject());
}

// ---------------------------------------------------------------- selected item under the pointer

void ItemSelectedFX::Awake() {
  _instance = this;
  rect_ = icon_group ? icon_group->GetComponent<UIRect>() : nullptr;
  SetVisible(icon_group.get(), false);
  SetVisible(title.get(), false);
  // InventoryBar asks this before creating a marker, which keeps it from adding a second.
  HudLinks::Get().has_item_select_fx = [] { return _instance != nullptr; };
}

void ItemSelectedFX::OnDestroy() {
  if (_instance != this) return;
  _instance = nullptr;
  HudLinks::Get().has_item_select_fx = nullptr;
}

void ItemSelectedFX::Update() {
  const PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
  const glm::vec3 floor = mouse ? mouse->GetPointingPos() : glm::vec3(0.0f);
  // The object itself stands at the world point under the pointer, while the icon is placed
  // separately on the canvas at the pointer's screen position.
  transform().SetPosition(floor);
  PlaceAt(rect_.get(), ScreenToCanvas(*this, Input::mousePosition()));

  ItemSlot* slot = SelectedSlot();
  const ItemData* item = slot ? slot->GetItem() : nullptr;
  Selectable* hovered = Selectable::GetNearestHover(floor, 999);
  const MAction* merge = item && hovered ? item->FindMergeAction(hovered) : nullptr;
  PlayerCharacter* player = PlayerCharacter::Get();
  // The title appears only while the player can carry out the merge at this moment; having a
  // matching action is not enough.
  SetVisible(title.get(), merge && merge->CanDoAction(player, hovered));
  if (title) title->text = merge ? merge->title : "";
  SetVisible(icon_group.get(), slot != nullptr);
  if (item) ShowIcon(icon.get(), *item);
}

// ---------------------------------------------------------------- merge marker over an object

void ItemMergeFX::Awake() {
  _instance = this;
  rect_ = icon_group ? icon_group->GetComponent<UIRect>() : nullptr;
  SetVisible(icon_group.get(), false);
  WorldLinks::Get().set_merge_fx_target = [](GameObject& indicator, Selectable& select) {
    // The marker is found inside the indicator passed in, not through _instance, so several
    // markers can each have their own target. The hook therefore stays valid when one of them is
    // destroyed.
    if (ItemMergeFX* fx = indicator.GetComponentInChildren<ItemMergeFX>(true)) fx->target = &select;
  };
}

void ItemMergeFX::OnDestroy() {
  if (_instance == this) _instance = nullptr;
}

void ItemMergeFX::Update() {
  Selectable* select = target.get();
  // The marker lives no longer than its target. The target must also be set before the first
  // Update, or the marker destroys itself there.
  if (!select) {
    scene().Destroy(&gameObject());
    return;
  }
  // Hidden first, so that the early returns below leave it hidden; only a complete pass shows it
  // again.
  SetVisible(icon_group.get(), false);
  if (!select->IsActive()) return;
  PlaceAt(rect_.get(), WorldToCanvas(*this, select->GetPosition()));
  ItemSlot* slot = SelectedSlot();
  const ItemData* item = slot ? slot->GetItem() : nullptr;
  // The marker appears for a matching action even if the player cannot carry it out right now,
  // unlike the title in ItemSelectedFX.
  const MAction* merge = item ? item->FindMergeAction(select) : nullptr;
  if (!merge) return;
  ShowIcon(icon.get(), *item);
  if (title) title->text = merge->title;
  SetVisible(icon_group.get(), true);
}

// ---------------------------------------------------------------- on an equipped item

void ItemAnimFX::Start() {
  SetVisible(fx.get(), false);
  item = GetComponentInParent<EquipItem>();
  // Without an EquipItem above it, or a character wearing that item, there is nothing to listen to
  // and the effect stays hidden.
  if (PlayerCharacter* character = item ? item->GetCharacter() : nullptr)
    character->onTriggerAnim.AddListener(this, [this](const std::string& name, float d) { OnAnim(name, d); });
}

void ItemAnimFX::OnAnim(const std::string& name, float duration) {
  // The character reports its animations by name, and those other than the configured one are
  // ignored.
  if (name == anim) StartRoutine(Play(duration));
}

Routine ItemAnimFX::Play(float duration) {
  SetVisible(fx.get(), true);
  // The routine pauses here while the game goes on, and resumes after the animation's duration to
  // hide the effect.
  co_await Wait(duration);
  SetVisible(fx.get(), false);
}

}  // namespace hollowfen
