#pragma once
// The two action menus. ActionSelector opens where the player used a world
// object and lists that object's actions that can be done now; it closes when
// the player walks away from that point. ActionSelectorUI opens over an item
// slot and lists the actions of the item there. Any right click in the world
// closes either. Closing fires the "Hide" animation trigger (and fades the
// menu's fade group) and hides the object one second later, unless the menu
// was opened again meanwhile.
//
// The object menu lives on the HUD canvas: it stands at the screen point of
// the place it was opened, which keeps it facing the camera by construction.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/callback_list.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace hollowfen {

class Animator;
class CanvasGroup;
class ItemSlot;
class PlayerCharacter;
class SAction;
class Selectable;
class UIRect;
class UIText;

// One button of a menu: shows one action's title and reports that action when clicked.
class ActionSelectorButton : public Component {
 public:
  HF_COMPONENT_TYPE(ActionSelectorButton)

  Ref<UIText> title;
  CallbackList<const SAction*> onClick;
  const SAction* action = nullptr;

  void Awake() override;
  void SetButton(const SAction* act);
  void Hide();
  const SAction* GetAction() const { return action; }
  void OnClick();
};

// What both menus share: their buttons, the show and hide animation, the
// delayed hide.
class ActionMenu : public Component {
 public:
  std::vector<Ref<ActionSelectorButton>> buttons;
  Ref<Animator> animator;
  bool visible = false;
  Ref<PlayerCharacter> character;

  bool IsVisible() const { return visible; }
  void Hide();
  void AfterHide();
  void OnMouseClick(const glm::vec3& pos);

  void Awake() override;
  void Start() override;
  void Update() override;

 protected:
  // Fills the buttons with the actions whose condition holds, in order.
  template <typename Holds> void Fill(const std::vector<const SAction*>& actions, Holds holds);
  void Open();
  virtual void OnClickAction(const SAction* action) = 0;
  virtual void OnHidden() {}

  Ref<CanvasGroup> group_;
  Ref<UIRect> rect_;

 private:
  Routine AfterHideRoutine();
};

class ActionSelector : public ActionMenu {
 public:
  HF_COMPONENT_TYPE(ActionSelector)

  Ref<Selectable> select;
  glm::vec3 interact_pos{0.0f};

  static ActionSelector* Get() { return _instance; }

  void Show(PlayerCharacter* by, Selectable* target, const glm::vec3& pos);
  void RefreshPanel();
  Selectable* GetSelectable() const;
  void OnClickAction(const SAction* action) override;

  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 protected:
  void OnHidden() override;

 private:
  void PlaceOnScreen();
  static inline ActionSelector* _instance = nullptr;
};

class ActionSelectorUI : public ActionMenu {
 public:
  HF_COMPONENT_TYPE(ActionSelectorUI)

  Ref<ItemSlot> slot;

  static ActionSelectorUI* Get() { return _instance; }

  void Show(PlayerCharacter* by, ItemSlot* target);
  void RefreshPanel();
  void OnClickAction(const SAction* action) override;

  void Awake() override;
  void OnDestroy() override;

 private:
  static inline ActionSelectorUI* _instance = nullptr;
};

}  // namespace hollowfen
