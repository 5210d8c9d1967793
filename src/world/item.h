#pragma once
// A stack of items lying on the ground, placed in a scene by its author or
// dropped at run time (loot, drops, crafts that do not fit, the empty
// container of a spoiled item). Using it makes the player take it.
//
// Items dropped at run time (`was_spawned`) exist through their dropped-item
// record in the player record: its uid is the item's unique id, it holds the
// durability, and the game loop re-creates the item from it when the scene
// loads. A scene-placed item that was taken is listed as a removed object
// instead, and takes itself away before its first frame.
//
// The object also carries a Selectable and a UniqueID.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/component.h"
#include "platform/ref.h"

namespace hollowfen {

class AudioClip;
class ItemData;
class Selectable;
class Template;
class UniqueID;

class Item final : public Component {
 public:
  HF_COMPONENT_TYPE(Item)

  // Grounding: a ray from 0.5 above the item, first 0.6 long (already on the
  // ground), then 20.5 long (falls onto what it hits).
  static constexpr float kRayLift = 0.5f;
  static constexpr float kGroundedLength = 0.6f;
  static constexpr float kDropLength = 20.5f;

  const ItemData* data = nullptr;
  int32_t quantity = 1;
  bool snap_to_ground = true;
  const AudioClip* take_audio = nullptr;
  const Template* take_fx = nullptr;
  bool was_spawned = false;
  Ref<Selectable> selectable;
  Ref<UniqueID> unique_id;

  static std::vector<Item*> item_list;

  // Moves the stack into the inventory when it fits; nothing otherwise.
  void TakeItem();
  bool CanTakeItem() const;
  // Leaves the definition's empty container (if any) in its place, then goes.
  void SpoilItem();
  // Forgets the item in the record (its dropped-item record, or its uid as a
  // removed object) and removes it.
  void DestroyItem();

  bool HasUID() const { return !GetUID().empty(); }
  std::string GetUID() const;
  Selectable* GetSelectable() const;

  static Item* GetNearest(const glm::vec3& pos, float range);
  static Item* GetByUID(const std::string& uid);
  static const std::vector<Item*>& GetAll() { return item_list; }
  // Drops a new stack: adds its dropped-item record and creates its ground
  // template at `pos`. None when the item has no ground template.
  static Item* Create(const ItemData* data, const glm::vec3& pos, int quantity, float durability);
  // Re-creates the item of an existing dropped-item record under `parent`;
  // none when there is no such record or its item id names no definition.
  static Item* Spawn(const std::string& uid, GameObject* parent);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SnapToGround();
  // Creates a copy of the ground template and fills it in from a record.
  static Item* Place(const ItemData& data, const glm::vec3& pos, GameObject* parent, const std::string& uid,
                     int quantity);
  bool removed_ = false;  // DestroyItem ran; the object goes at the end of the frame
};

}  // namespace hollowfen
