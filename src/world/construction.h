#pragma once
// A placed structure: a wall, a chest, a fire, a bed. One built at run time
// exists through its built-construction record (scene, place, durability),
// whose uid is the object's unique id; the game loop re-creates it from the
// record when the scene loads. Its death removes the record; a scene-placed
// construction that dies is listed as a removed object instead and takes
// itself away before its first frame from then on.
//
// The object also carries a Selectable, a Buildable, a UniqueID and usually a
// Destructible.
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/component.h"
#include "platform/ref.h"

namespace hollowfen {

class Buildable;
class ConstructionData;
class Destructible;
class Selectable;
class UniqueID;

class Construction : public Component {
 public:
  HF_COMPONENT_TYPE(Construction)

  const ConstructionData* data = nullptr;
  bool was_spawned = false;
  Ref<Selectable> selectable;
  Ref<Buildable> buildable;
  Ref<Destructible> destruct;
  Ref<UniqueID> unique_id;

  static std::vector<Construction*> construct_list;

  // Through its destructible when it has one, else its selectable's Destroy.
  void Kill();

  bool HasUID() const { return !GetUID().empty(); }
  std::string GetUID() const;
  Selectable* GetSelectable() const;
  Destructible* GetDestructible() const;
  Buildable* GetBuildable() const;

  static Construction* GetNearest(const glm::vec3& pos, float range);
  static Construction* GetByUID(const std::string& uid);
  static const std::vector<Construction*>& GetAll() { return construct_list; }

  // A ghost of the definition's template at `pos`, not yet built.
  static Construction* CreateBuildMode(const ConstructionData* data, const glm::vec3& pos);
  // Built at once (and so recorded).
  static Construction* Create(const ConstructionData* data, const glm::vec3& pos);
  static Construction* Create(const ConstructionData* data, const glm::vec3& pos, const glm::quat& rot);
  // Re-creates the construction of a built-construction record under `parent`;
  // none when the record is missing or names no definition.
  static Construction* Spawn(const std::string& uid, GameObject* parent);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void RecordBuild();
  void OnDeath();
  // A copy of the template holding a Construction, or none (and no object).
  static Construction* Place(const ConstructionData& data, const glm::vec3& pos, const glm::quat& rot,
                             GameObject* parent);
};

}  // namespace hollowfen
