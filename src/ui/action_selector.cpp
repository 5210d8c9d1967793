/*
 * Runs two pop-up action menus on one shared base that fills buttons, fades and hides. The world
 * and the HUD open them through callbacks installed in Awake, which reach the current instance.
 * Show stores the player and target, opens the menu and fills its buttons with the actions that
 * pass CanDoAction. A button click comes back through OnClickAction, which tests the action again
 * before doing it and closes the menu. Hide clears the stored player and target, so code that
 * still needs them must copy them first.
 */
#include "ui/action_selector.h"

#include "actions/s_action.h"
#include "data/craft_data.h"
#include "platform/animation/animator.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/canvas_group.h"
#include "platform/canvas/ui_button.h"
#include "platform/canvas/ui_rect.h"
#include "platform/canvas/ui_text.h"
#include "platform/mathf.h"
#include "platform/render/camera.h"
#include "platform/time.h"
#include "player/hud_links.h"
#include "player/player_character.h"
#include "player/player_controls_mouse.h"
#include "player/the_camera.h"
#include "ui/item_slot.h"
#include "ui/the_ui.h"
#include "world/selectable.h"
#include "world/world_links.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(ActionSelectorButton, 0, HF_FIELD(title))
HF_REGISTER_COMPONENT(ActionSelector, 0, HF_FIELD(buttons), HF_FIELD(animator))
HF_REGISTER_COMPONENT(ActionSelectorUI, 0, HF_FIELD(buttons), HF_FIELD(animator))

namespace {

constexpr float kHideDelay = 1.0f;  // the "Hide" animation's time before the object goes
constexpr float kFadeSpeed = 6.0f;  // opacity per second of the menu's fade group
constexpr float kWalkAwayFactor = 1.2f;

// Converts screen pixels to the units of the parent canvas; without a canvas the pixels are used
// unchanged.
glm::vec2 CanvasPoint(const Component& menu, const glm::vec2& screen_px) {
  const Canvas* canvas = menu.GetComponentInParent<Canvas>();
  return canvas ? canvas->ScreenToCanvas(screen_px) : screen_px;
}

}  // namespace

// ---------------------------------------------------------------- button

void ActionSelectorButton::Awake() {
  if (UIButton* button = GetComponent<UIButton>()) button->onClick.AddListener(this, [this] { OnClick(); });
}

// A null action is stored but leaves the title and the active state alone, so hiding the button is
// up to the caller; Fill does so for the whole row first.
void ActionSelectorButton::SetButton(const SAction* act) {
  action = act;
  if (!action) return;
  if (title) title->text = action->title;
  gameObject().SetActive(true);
}

void ActionSelectorButton::Hide() { gameObject().SetActive(false); }

void ActionSelectorButton::OnClick() { onClick.Invoke(action); }

// ---------------------------------------------------------------- both menus

void ActionMenu::Awake() {
  if (!animator) animator = GetComponentInChildren<Animator>(true);
  group_ = GetComponent<CanvasGroup>();
  rect_ = GetComponent<UIRect>();
  for (const Ref<ActionSelectorButton>& button : buttons)
    if (button) button->onClick.AddListener(this, [this](const SAction* a) { OnClickAction(a); });
  // The menu starts hidden, and Open is what activates it again.
  gameObject().SetActive(false);
}

void ActionMenu::Start() {
  if (PlayerControlsMouse* mouse = PlayerControlsMouse::Get())
    mouse->onRightClick.AddListener(this, [this](const glm::vec3& pos) { OnMouseClick(pos); });
}

void ActionMenu::Update() {
  // At 6 per second a full fade takes about 0.17 seconds, well inside the one-second hide delay.
  // Interaction follows `visible` rather than the opacity, so a closing menu stops taking clicks
  // at once.
  if (!group_) return;
  const float target = visible ? 1.0f : 0.0f;
  group_->alpha = mathf::MoveTowards(group_->alpha, target, kFadeSpeed * Time::deltaTime());
  group_->interactable = visible;
  group_->blocks_raycasts = visible;
}

// Only accepted actions advance `next`, so the shown buttons have no gaps: of three actions with
// the second refused, the first and third land on buttons 0 and 1. Actions beyond the last button
// are dropped. An empty button reference still uses up its place.
template <typename Holds> void ActionMenu::Fill(const std::vector<const SAction*>& actions, Holds holds) {
  for (const Ref<ActionSelectorButton>& button : buttons)
    if (button) button->Hide();
  size_t next = 0;
  for (const SAction* action : actions) {
    if (next >= buttons.size()) break;
    if (!action || !holds(*action)) continue;
    if (ActionSelectorButton* button = buttons[next].get()) button->SetButton(action);
    ++next;
  }
}

void ActionMenu::Open() {
  visible = true;
  if (animator) animator->Rebind();
  // Starting from zero lets Update fade the menu in, even when it is reopened halfway through a
  // fade-out.
  if (group_) group_->alpha = 0;
  gameObject().SetActive(true);
}

void ActionMenu::Hide() {
  // A repeated call stops here, so one closing fires the trigger and starts the delayed hide just
  // once.
  if (!visible) return;
  visible = false;
  character = nullptr;
  OnHidden();
  if (animator) animator->SetTrigger("Hide");
  // The object stays active during the delay, which gives the animation and the fade time to play.
  StartRoutine(AfterHideRoutine());
}

Routine ActionMenu::AfterHideRoutine() {
  co_await Wait(kHideDelay);
  AfterHide();
}

void ActionMenu::AfterHide() {
  // Closed at 0 s and reopened at 0.5 s, the menu is visible again when the delay ends at 1 s and
  // so stays active.
  if (!visible) gameObject().SetActive(false);
}

void ActionMenu::OnMouseClick(const glm::vec3&) { Hide(); }

// ---------------------------------------------------------------- on a world object

void ActionSelector::Awake() {
  _instance = this;
  ActionMenu::Awake();
  // The callback looks up `_instance` at call time instead of capturing this object, so it follows
  // whichever menu is current.
  WorldLinks::Get().show_action_selector = [](Selectable& target, PlayerCharacter* by, const glm::vec3& pos) {
    if (_instance) _instance->Show(by, &target, pos);
  };
}

void ActionSelector::OnDestroy() {
  // A menu that has been replaced by a newer one must not clear the newer one's callback.
  if (_instance != this) return;
  _instance = nullptr;
  WorldLinks::Get().show_action_selector = nullptr;
}

void ActionSelector::Show(PlayerCharacter* by, Selectable* target, const glm::vec3& pos) {
  if (!target || !by) return;
  // Using the same target again while its menu is open changes nothing: the fade does not restart
  // and the menu keeps its first position.
  if (visible && select == target && character == by) return;
  character = by;
  select = target;
  Open();
  // RefreshPanel reads `select` and `character`, so both have to be set before it runs.
  RefreshPanel();
  interact_pos = pos;
  transform().SetPosition(pos);
  PlaceOnScreen();
}

void ActionSelector::OnHidden() { select = nullptr; }

Selectable* ActionSelector::GetSelectable() const { return select.get(); }

void ActionSelector::RefreshPanel() {
  Selectable* target = select.get();
  PlayerCharacter* by = character.get();
  if (!target) return;
  Fill(target->actions, [&](const SAction& a) { return a.CanDoAction(by, target); });
}

void ActionSelector::Update() {
  ActionMenu::Update();
  if (!visible) return;
  const PlayerCharacter* by = character.get();
  const Selectable* target = select.get();
  if (by && target) {
    // Distance is measured from the point where the menu was opened, not from the target's centre.
    // With a use_range of 2 the menu closes beyond 2.4.
    const float away = mathf::Distance(by->transform().position(), interact_pos);
    if (away > kWalkAwayFactor * target->use_range) Hide();
  }
  // Closes the menu when the target reference has become empty while it was open. `visible` is
  // tested again because the distance check may just have closed it.
  if (visible && !select) Hide();
}

// Where the world point stands on the screen this frame; off screen behind the camera.
void ActionSelector::LateUpdate() {
  // `activeSelf` rather than `visible` is tested, so the menu also keeps its place in the world
  // while it fades out.
  if (gameObject().activeSelf()) PlaceOnScreen();
}

void ActionSelector::PlaceOnScreen() {
  if (!rect_) return;
  Camera* cam = TheCamera::GetCamera();
  if (!cam) cam = Camera::main();
  if (!cam) return;
  const glm::vec3 screen = cam->WorldToScreenPoint(interact_pos);
  // A point behind the camera can still project to coordinates inside the screen, so a depth of
  // zero or less moves the menu far outside it.
  const glm::vec2 px = screen.z > 0 ? glm::vec2(screen) : glm::vec2(-10000.0f);
  rect_->anchor_min = rect_->anchor_max = glm::vec2(0.0f);
  rect_->anchored_position = CanvasPoint(*this, px);
}

void ActionSelector::OnClickAction(const SAction* action) {
  // Raw pointers are taken up front because Hide empties both references.
  PlayerCharacter* by = character.get();
  Selectable* target = select.get();
  if (!visible || !action || !target || !by) return;
  by->FaceTorward(interact_pos);
  // The condition may have changed since the buttons were filled, so it is tested again at the
  // click.
  if (action->CanDoAction(by, target)) action->DoAction(by, target);
  Hide();
}

// ---------------------------------------------------------------- on an item slot

void ActionSelectorUI::Awake() {
  _instance = this;
  ActionMenu::Awake();
  HudLinks& hud = HudLinks::Get();
  hud.show_item_actions = [](ItemSlot& target) {
    // The slot callback names no player, so the current one is used; if there is none, Show
    // returns without opening.
    if (_instance) _instance->Show(PlayerCharacter::Get(), &target);
  };
  hud.hide_item_actions = [] {
    if (_instance) _instance->Hide();
  };
}

void ActionSelectorUI::OnDestroy() {
  if (_instance != this) return;
  _instance = nullptr;
  HudLinks::Get().show_item_actions = nullptr;
  HudLinks::Get().hide_item_actions = nullptr;
}

void ActionSelectorUI::Show(PlayerCharacter* by, ItemSlot* target) {
  if (!target || !by) return;
  if (visible && slot == target && character == by) return;
  character = by;
  slot = target;
  Open();
  RefreshPanel();
  if (rect_) {
    const UIRect* slot_rect = target->GetRect();
    // The menu is centred on the slot, or placed at the screen origin when the slot has no rect.
    const glm::vec2 centre = slot_rect ? slot_rect->GetScreenRect().center() : glm::vec2(0.0f);
    rect_->anchor_min = rect_->anchor_max = glm::vec2(0.0f);
    rect_->anchored_position = CanvasPoint(*this, centre);
  }
}

void ActionSelectorUI::RefreshPanel() {
  ItemSlot* target = slot.get();
  PlayerCharacter* by = character.get();
  const ItemData* item = target ? target->GetItem() : nullptr;
  if (!item) {
    // An empty list hides all the buttons, so no actions of an earlier item remain.
    Fill({}, [](const SAction&) { return false; });
    return;
  }
  Fill(item->actions, [&](const SAction& a) { return a.CanDoAction(by, target); });
}

void ActionSelectorUI::OnClickAction(const SAction* action) {
  // These copies must come before Hide, which clears `character`. Unlike the world menu, this one
  // closes before the action runs, and the condition is tested after the selection has been
  // cancelled.
  PlayerCharacter* by = character.get();
  ItemSlot* target = slot.get();
  if (!visible || !action || !target || !by) return;
  if (TheUI* ui = TheUI::Get()) ui->CancelSelection();
  Hide();
  if (action->CanDoAction(by, target)) action->DoAction(by, target);
}

}  // namespace hollowfen
