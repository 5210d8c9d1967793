#pragma once
// The scene manager of the definitions: at creation it loads the craftable
// kinds from their content folders into the static registries, and it holds
// the global tuning. One per game scene.
#include <string>

#include "platform/component.h"

namespace hollowfen {

class GameData;

class TheData : public Component {
 public:
  HF_COMPONENT_TYPE(TheData)

  GameData* data = nullptr;  // unset: the asset "game"
  std::string items_folder = "Items";
  std::string constructions_folder = "Constructions";
  std::string plants_folder = "Plants";
  std::string characters_folder = "Characters";

  static TheData* Get() { return _instance; }

  void Awake() override;
  void OnDestroy() override;

 private:
  static TheData* _instance;
};

}  // namespace hollowfen
