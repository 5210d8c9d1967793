#pragma once
// The HUD bar of the 15 inventory slots: slot i shows inventory slot i of the
// player record, refreshed ten times a second. Digit keys click slots 0 to 9.
#include "platform/component.h"
#include "ui/item_bar.h"

namespace hollowfen {

class InventoryBar : public Component, public ItemBar {
 public:
  HF_COMPONENT_TYPE(InventoryBar)

  static InventoryBar* Get() { return _instance; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void RefreshInventory();

 private:
  void CreateSelectMarker();
  static inline InventoryBar* _instance = nullptr;
};

}  // namespace hollowfen
