#pragma once
// The window of an open storage box: slot i shows slot i of the box
// `storage_uid`; slots past the box's size are hidden. Refreshes ten times a
// second while open, and closes itself when the player walks farther than
// 1.2 times the box's use range. Its close button: a UIButton below it with
// the command "Hide".
#include <string>

#include "platform/canvas/pointer_events.h"
#include "ui/item_bar.h"
#include "ui/ui_panel.h"

namespace hollowfen {

class StorageBar : public UIPanel, public ItemBar, public IUICommandHandler {
 public:
  HF_COMPONENT_TYPE(StorageBar)

  std::string storage_uid;
  int max_items = 0;

  static StorageBar* Get() { return _instance; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void RefreshStorage();
  void ShowStorage(const std::string& uid, int max);
  void Hide(bool instant = false) override;
  const std::string& GetStorageUID() const { return storage_uid; }
  bool OnUICommand(const std::string& command) override;

 private:
  void CloseWhenOutOfRange();
  static inline StorageBar* _instance = nullptr;
};

}  // namespace hollowfen
