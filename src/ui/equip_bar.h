#pragma once
// The HUD bar of the worn items: slot i shows equipment index i (Hand, Head,
// Body, Feet, ...), refreshed ten times a second.
#include "platform/component.h"
#include "ui/item_bar.h"

namespace hollowfen {

class EquipBar : public Component, public ItemBar {
 public:
  HF_COMPONENT_TYPE(EquipBar)

  static EquipBar* Get() { return _instance; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void RefreshEquip();

 protected:
  void OnWorldRightClick() override { selected_slot = -1; }

 private:
  static inline EquipBar* _instance = nullptr;
};

}  // namespace hollowfen
