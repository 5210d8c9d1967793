#pragma once
// What the panels and item bars need of subsystems that are not built on yet:
// the player character, the HUD manager, the action menus, the feedback
// effects and the animator. Each hook answers "nothing" while unset;
// the subsystem that lands fills it in (typically in its Awake), and tests set
// them directly. Reset with `HudLinks::Get() = HudLinks{}`. It sits with the
// player because the player both fills it and asks the item bars through it.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "data/enums.h"

namespace hollowfen {

class Component;
class GameObject;
class ItemSlot;
class PlayerCharacter;

struct HudLinks {
  // ---- The player character ----
  // Whether the scene's player character exists. Unset: it does not.
  std::function<bool()> player_exists;
  // The character handed to actions (merge actions between two slots).
  // Unset: none.
  std::function<PlayerCharacter*()> player_character;
  // Its world position (storage range check). Unset: the origin.
  std::function<glm::vec3()> player_position;
  // Current value and maximum of one of its attributes (AttributeBar). Unset: 0.
  std::function<float(AttributeType)> attribute_value;
  std::function<float(AttributeType)> attribute_max;
  // Subscribes `handler` to the player's right click in the world, owned by
  // `owner` (the mouse controls' onRightClick). Unset: never called.
  std::function<void(Component* owner, std::function<void()> handler)> listen_world_right_click;

  // ---- The HUD manager ----
  // Its CancelSelection (all bars, the crafting bar, building, both action
  // menus). Unset: the three item bars only (item_selection.h).
  std::function<void()> cancel_selection;
  // Its GetSelectedItemSlot. Unset: the bars' own rule (item_selection.h).
  std::function<ItemSlot*()> selected_item_slot;
  // ---- The crafting bar ----
  // Clears its selection (CancelSelection of CraftBar). Unset: nothing.
  std::function<void()> cancel_craft_selection;
  // Opens or closes it (ToggleBar of CraftBar), for the HUD's craft button.
  // Unset: nothing.
  std::function<void()> toggle_craft_bar;

  // Its spoilage filter colours. Unset: the defaults in hud_links.cpp.
  std::function<glm::vec4()> filter_red;
  std::function<glm::vec4()> filter_yellow;

  // ---- The item bars ----
  // The selected slot of the inventory bar and of the equipment bar, filled by
  // the bars. Unset: -1, nothing selected.
  std::function<int()> inventory_selected_slot;
  std::function<int()> equip_selected_slot;

  // ---- The panels the actions open ----
  // Redraws the crafting sub bar after new recipes are learned. Unset: nothing.
  std::function<void()> refresh_craft_sub_bar;
  // Shows a book's title and text. Unset: nothing.
  std::function<void(const std::string& title, const std::string& desc)> show_read_panel;
  // Opens the storage bar on the container `uid` with `max` slots. Unset: nothing.
  std::function<void(const std::string& uid, int max)> show_storage;

  // ---- The item action menu ----
  // Opens it for the player on `slot`. Unset: nothing.
  std::function<void(ItemSlot& slot)> show_item_actions;
  // Closes it. Unset: nothing.
  std::function<void()> hide_item_actions;

  // ---- Feedback effects and animation ----
  // Whether the selected-item marker already exists. Unset: it does not.
  std::function<bool()> has_item_select_fx;
  // Fires a trigger of the animation controller on `object`, when it has one.
  // Unset: nothing.
  std::function<void(GameObject& object, const std::string& trigger)> animate_trigger;

  static HudLinks& Get();

  // The hooks above with their "nothing" answers, for the callers.
  static bool PlayerExists();
  static glm::vec4 FilterRed();
  static glm::vec4 FilterYellow();
};

}  // namespace hollowfen
