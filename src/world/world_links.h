#pragma once
// What the world objects need of subsystems that build on them: the player
// character, its controls and camera, the HUD and its menus. Each hook
// answers "nothing" while unset; the subsystem that lands fills it in
// (typically in its Awake), and tests set them directly. Reset with `WorldLinks::Get() = WorldLinks{}`.
#include <functional>
#include <optional>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace hollowfen {

class AAction;
class Collider;
class GameObject;
class Item;
class ItemData;
class MAction;
class PlayerCharacter;
class Selectable;
struct SlotView;

struct WorldLinks {
  // ---- The player character ----
  // The character is the one passed to Selectable::Use and to the actions; it
  // may be none (a test, a use without a player), which the hooks ignore.
  // Whether it is placing a construction (IsBuildMode); hover is off then.
  // Unset: false.
  std::function<bool()> is_build_mode;
  // Its take routine on a ground item (TakeItem of PlayerCharacter), run when
  // the item is used. Unset: nothing.
  std::function<void(PlayerCharacter* character, Item& item)> take_item;
  // A timed action (TriggerAction): animation, facing, duration and what to
  // do when it ends. Unset: nothing, and `done` never runs.
  std::function<void(PlayerCharacter* character, const std::string& anim, const glm::vec3& face_at, float duration,
                     std::function<void()> done)>
      trigger_action;
  // The take animation's name (take_anim of PlayerCharacterAnim). Unset: "".
  std::function<std::string(PlayerCharacter* character)> take_anim;
  // Gives items to the player, dropping what does not fit (GainItem). Unset: nothing.
  std::function<void(PlayerCharacter* character, const ItemData* item, int quantity, const glm::vec3& pos)> gain_item;
  // Its world position (merge actions look for targets around it). Unset: the origin.
  std::function<glm::vec3(PlayerCharacter* character)> character_position;
  // Whether `collider` is part of a player's body, which a construction being
  // placed may overlap. Unset: none is.
  std::function<bool(const Collider& collider)> is_player_part;

  // ---- Controls and camera ----
  // Whether the pointer's ray hits `object` this frame (IsInRaycast of the
  // mouse controls). Unset: false.
  std::function<bool(const GameObject& object)> is_in_raycast;
  // The camera's point of interest (GetTargetPos of TheCamera). Unset: the
  // main camera's position, else the origin.
  std::function<glm::vec3()> camera_target_pos;
  // That point moved `offset` along the camera's horizontal facing
  // (GetTargetPosOffsetFace). Unset: the same from the main camera.
  std::function<glm::vec3(float offset)> camera_target_pos_offset_face;
  // Where the pointer puts a construction being placed, while the pointer or a
  // camera turn moves it (the mouse controls); the floor point is refreshed
  // first, and `facing` is the camera's when there is one. Unset: it stays put.
  struct BuildAim {
    glm::vec3 pos{0.0f};
    std::optional<glm::quat> facing;
  };
  std::function<std::optional<BuildAim>()> build_aim;

  // ---- The HUD ----
  // The equipment bar's selected slot, else the inventory bar's. Unset: none.
  std::function<SlotView*()> selected_item_slot;
  // Cancels every UI selection (CancelSelection of TheUI). Unset: nothing.
  std::function<void()> cancel_selection;
  // Opens the world action menu on `select` at the clicked point (Show of
  // ActionSelector). Unset: nothing.
  std::function<void(Selectable& select, PlayerCharacter* character, const glm::vec3& pos)> show_action_selector;
  // Flies a taken item's icon to the slot it went to (DoTakeFX of ItemTakeFX).
  // Unset: nothing.
  std::function<void(const ItemData* item, const glm::vec3& from, int slot)> take_fx;
  // Points a freshly made merge indicator at its selectable. Unset: nothing.
  std::function<void(GameObject& indicator, Selectable& target)> set_merge_fx_target;

  static WorldLinks& Get();

  // The camera hooks with their fallbacks.
  static glm::vec3 CameraTargetPos();
  static glm::vec3 CameraTargetPosOffsetFace(float offset);
};

// What Selectable::Use asks of the actions, which build on world/. Not a
// subsystem's state like the hooks above: actions/ fills these in as the
// program loads (actions/action_links.cpp), so they hold in every run and
// test, and nothing resets them. Unset: no action runs.
struct ActionLinks {
  // The first automatic action of `select` whose condition holds, else none.
  const AAction* (*find_auto_action)(Selectable& select, PlayerCharacter* character) = nullptr;
  // Runs the merge of the item in `slot` with `select` if its condition
  // holds; whether it ran.
  bool (*try_merge)(const MAction& merge, PlayerCharacter* character, SlotView* slot, Selectable& select) = nullptr;
  // Runs the automatic action on `select` if its condition holds; whether it ran.
  bool (*try_auto)(const AAction& action, PlayerCharacter* character, Selectable& select) = nullptr;

  static ActionLinks& Get();
};

}  // namespace hollowfen
