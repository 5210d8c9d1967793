/*
 * Shows the crafting categories and opens the recipes of the clicked one in the sub bar. Slot
 * clicks, world clicks, the toggle key, UI commands and the HUD callbacks all end in a few methods
 * here: OnClickSlot, ToggleBar and the two cancel methods. While visible, the bar checks at
 * intervals which categories have something to craft and hides the other slots.
 */
#include "ui/craft_bar.h"

#include "core/the_game.h"
#include "data/craft_data.h"
#include "platform/animation/animator.h"
#include "platform/canvas/canvas_group.h"
#include "platform/input/input.h"
#include "platform/time.h"
#include "player/hud_links.h"
#include "player/player_controls.h"
#include "player/player_controls_mouse.h"
#include "ui/category_slot.h"
#include "ui/craft_sub_bar.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(CraftBar, 0, HF_FIELD(slots), HF_FIELD(sub_bar), HF_FIELD(animator), HF_FIELD(group),
                      HF_FIELD(is_visible))

namespace {
constexpr const char* kToggleKey = "C";
constexpr const char* kToggleCommand = "ToggleCraftBar";
}  // namespace

void CraftBar::Awake() {
  _instance = this;
  for (size_t i = 0; i < slots.size(); ++i) {
    CategorySlot* slot = slots[i].get();
    if (!slot) continue;
    // The index is captured by value, so each callback keeps the position of its own slot.
    const int index = static_cast<int>(i);
    slot->slot_index = index;
    slot->onClick.AddListener(this, [this, index](const GroupData* category) { OnClickSlot(index, category); });
    slot->onClickRight.AddListener(this,
                                   [this, index](const GroupData* category) { OnClickSlotRight(index, category); });
  }
  // Applies the initial `is_visible` to the animator and fade group without running the toggle and
  // its callbacks.
  ShowVisible();
}

void CraftBar::Start() {
  if (PlayerControlsMouse* mouse = PlayerControlsMouse::Get()) {
    // A click in the world drops the picked recipe; a right click everything.
    mouse->onClick.AddListener(this, [this](glm::vec3) { CancelSubSelection(); });
    mouse->onRightClick.AddListener(this, [this](glm::vec3) { CancelSelection(); });
  }
  ControlsLinks::Get().cancel_craft_sub_selection = [] {
    if (_instance) _instance->CancelSubSelection();
  };
  // The HUD manager's one selection and its Craft button reach the bar here.
  HudLinks::Get().cancel_craft_selection = [] {
    if (_instance) _instance->CancelSelection();
  };
  HudLinks::Get().toggle_craft_bar = [] {
    if (_instance) _instance->ToggleBar();
  };
  RefreshCategories();
}

void CraftBar::OnDestroy() {
  // Only the current instance may clear the callbacks, since they serve whichever bar registered
  // last.
  if (_instance != this) return;
  _instance = nullptr;
  ControlsLinks::Get().cancel_craft_sub_selection = nullptr;
  HudLinks::Get().cancel_craft_selection = nullptr;
  HudLinks::Get().toggle_craft_bar = nullptr;
}

void CraftBar::Update() {
  if (!TheGame::IsMobile() && Input::GetKeyDown(kToggleKey)) ToggleBar();
  // The timer stands still while the bar is hidden; ToggleBar refreshes the slots itself, so a
  // reopened bar is up to date.
  if (!is_visible) return;
  timer += Time::deltaTime();
  if (timer > kRefreshInterval) {
    timer = 0;
    RefreshCategories();
  }
}

bool CraftBar::OnUICommand(const std::string& command) {
  // False tells the caller that the command was not for this bar.
  if (command != kToggleCommand) return false;
  ToggleBar();
  return true;
}

void CraftBar::ToggleBar() {
  // The flag flips first because ShowVisible reads it. Opening and closing both drop the selection
  // and hide the sub bar, so the bar opens with no category chosen.
  is_visible = !is_visible;
  CancelSelection();
  ShowVisible();
  if (CraftSubBar* sub = sub_bar.get()) sub->Hide();
  onToggle.Invoke();
  RefreshCategories();
}

void CraftBar::SetVisible(bool visible) {
  // Asking for the state the bar is already in does nothing, so the selection survives and
  // onToggle does not fire.
  if (is_visible != visible) ToggleBar();
}

void CraftBar::ShowVisible() {
  if (Animator* a = animator.get()) a->SetBool("Visible", is_visible);
  if (CanvasGroup* g = group.get()) {
    g->alpha = is_visible ? 1.0f : 0.0f;
    // A hidden bar must not catch clicks meant for what lies behind it, so raycasts are switched
    // off along with the opacity.
    g->interactable = g->blocks_raycasts = is_visible;
  }
}

void CraftBar::RefreshCategories() {
  for (const Ref<CategorySlot>& ref : slots) {
    CategorySlot* slot = ref.get();
    if (!slot) continue;
    // A slot without a group, or whose group has nothing craftable, is hidden. The object is
    // touched only when its state differs.
    const bool any = slot->group && !CraftData::GetAllCraftableInGroup(slot->group).empty();
    if (slot->gameObject().activeSelf() != any) slot->gameObject().SetActive(any);
  }
}

void CraftBar::OnClickSlot(int index, const GroupData* category) {
  for (const Ref<CategorySlot>& slot : slots)
    if (slot) slot->UnselectSlot();
  CraftSubBar* sub = sub_bar.get();
  // Clicking the category that the sub bar already holds closes it and leaves no slot highlighted;
  // any other category replaces it.
  if (sub && category == sub->current_category) {
    sub->Hide();
  } else {
    selected_slot = index;
    if (CategorySlot* slot = GetSlot(index)) slot->SelectSlot();
    if (sub) sub->ShowCategory(category);
  }
  // Listeners hear of the click in both cases, whether the category was opened or closed.
  if (CategorySlot* slot = GetSlot(index)) onClickSlot.Invoke(slot);
}

void CraftBar::OnClickSlotRight(int index, const GroupData*) {
  if (CategorySlot* slot = GetSlot(index)) onRightClickSlot.Invoke(slot);
}

// Clears the category highlight and the picked recipe, whereas CancelSubSelection on its own
// leaves the category selected.
void CraftBar::CancelSelection() {
  selected_slot = -1;
  for (const Ref<CategorySlot>& slot : slots)
    if (slot) slot->UnselectSlot();
  CancelSubSelection();
}

void CraftBar::CancelSubSelection() {
  if (CraftSubBar* sub = sub_bar.get()) sub->CancelSelection();
}

CategorySlot* CraftBar::GetSlot(int index) const {
  // Out-of-range indexes give null, including the -1 that stands for no selection.
  if (index < 0 || index >= static_cast<int>(slots.size())) return nullptr;
  return slots[static_cast<size_t>(index)].get();
}

}  // namespace hollowfen
