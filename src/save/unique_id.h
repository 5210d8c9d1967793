#pragma once
// The persistent id of a scene object: the key of its records and of its small
// stored values ("_hp", "_amount", "_fruit", "_fire").
#include <map>
#include <string>
#include <vector>

#include "platform/component.h"

namespace hollowfen {

class UniqueID final : public Component {
 public:
  HF_COMPONENT_TYPE(UniqueID)

  std::string uid_prefix;
  std::string unique_id;

  // Live components by the id they registered at creation.
  static std::map<std::string, UniqueID*> dict_id;

  bool HasUID() const { return !unique_id.empty(); }
  void GenerateUID();
  void SetValue(int value);
  int GetValue() const;
  bool HasValue() const;

  // Keys of the values stored under this object's id; "" without an id.
  std::string GetSubUID(const std::string& suffix) const { return HasUID() ? unique_id + suffix : std::string(); }

  static std::string GenerateUniqueID(int min, int max);
  static void GenerateAll(const std::vector<UniqueID*>& objs);
  static void ClearAll(const std::vector<UniqueID*>& objs);
  static bool HasID(const std::string& id);
  static GameObject* GetByID(const std::string& id);

  void Awake() override;
  void OnDestroy() override;

 private:
  std::string registered_;  // the id this component registered under
};

}  // namespace hollowfen
