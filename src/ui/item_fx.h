#pragma once
// Small effects that tell the player about items:
//  - ItemTakeFX: a picked-up item's icon flies from where it was taken to its
//    inventory slot, shrinking as it nears it;
//  - ItemSelectedFX (mouse and keyboard only): the selected item's icon under
//    the pointer, with the name of the merge it would do on the object there;
//  - ItemMergeFX: over an object, the merge the selected item has with it;
//  - ItemAnimFX: on an equipped item's model, shows an effect object while the
//    player plays a given animation.
// The first three are HUD canvases of their own: each stands on the screen at
// the point of the world place it follows, which faces the camera by
// construction. Their templates are item_take_fx, item_select_fx and
// item_merge_fx of the game data.
#include <string>

#include <glm/glm.hpp>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace hollowfen {

class EquipItem;
class GameObject;
class ItemData;
class Selectable;
class UIImage;
class UIRect;
class UIText;

class ItemTakeFX : public Component {
 public:
  HF_COMPONENT_TYPE(ItemTakeFX)

  Ref<UIImage> icon;
  float fx_speed = 10;  // canvas units per second
  glm::vec3 start_pos{0.0f};
  glm::vec3 start_scale{1.0f};
  int slot_target = -1;
  float timer = 0;

  static void DoTakeFX(const glm::vec3& pos, const ItemData* item, int target_slot);
  void SetItem(const ItemData* item, int slot);

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  glm::vec2 start_point_{0.0f};  // start_pos on the canvas
  Ref<UIRect> rect_;
};

class ItemSelectedFX : public Component {
 public:
  HF_COMPONENT_TYPE(ItemSelectedFX)

  Ref<GameObject> icon_group;
  Ref<UIImage> icon;
  Ref<UIText> title;

  static ItemSelectedFX* Get() { return _instance; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Ref<UIRect> rect_;
  static inline ItemSelectedFX* _instance = nullptr;
};

class ItemMergeFX : public Component {
 public:
  HF_COMPONENT_TYPE(ItemMergeFX)

  Ref<GameObject> icon_group;
  Ref<UIImage> icon;
  Ref<UIText> title;
  Ref<Selectable> target;

  static ItemMergeFX* Get() { return _instance; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Ref<UIRect> rect_;
  static inline ItemMergeFX* _instance = nullptr;
};

class ItemAnimFX : public Component {
 public:
  HF_COMPONENT_TYPE(ItemAnimFX)

  std::string anim;
  Ref<GameObject> fx;
  Ref<EquipItem> item;

  void Start() override;
  void OnAnim(const std::string& name, float duration);

 private:
  Routine Play(float duration);
};

}  // namespace hollowfen
