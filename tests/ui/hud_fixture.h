/*
 * Builds a HUD scene by hand for each test, with no content loaded. SetUp installs an empty record
 * before the scene and its canvas exist. Tests then publish items with Define, whose raw pointers
 * go into ItemData's static tables while items_ keeps the ownership, and lay out slots with
 * MakeSlot, which stands on Rect. Input takes one path: Press, Release and Key hand a callback to
 * Frame, which feeds it to Input and steps the scene once.
 */
#pragma once
// A real scene with a canvas, item definitions and a fresh player record, and
// helpers to build slots and to click them through the pointer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/craft_data.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/event_system.h"
#include "platform/canvas/ui_image.h"
#include "platform/canvas/ui_rect.h"
#include "platform/canvas/ui_text.h"
#include "platform/input/input.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "player/hud_links.h"
#include "save/player_data.h"
#include "ui/item_slot.h"
#include "world/world_links.h"

namespace hollowfen::testing_hud {

inline constexpr float kDt = 0.05f;

class HudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    record_ = PlayerData::SetLoaded(std::make_unique<PlayerData>());
    scene_ = std::make_unique<Scene>("Hud");
    canvas_ = scene_->CreateObject("Canvas")->AddComponent<Canvas>();
  }
  void TearDown() override {
    // The scene goes first, while the definitions its slots may point at are still alive. Members
    // die in reverse order, so without this line items_ would be freed before scene_. The static
    // tables are emptied too, or the next test would find dangling pointers in them.
    scene_.reset();
    ItemData::item_dict.clear();
    ItemData::item_data.clear();
  }

  // Define("berry") gives the title "The berry" and the icon "Icons/berry.png". The returned
  // pointer stays good when items_ grows, because the vector moves the unique_ptrs and not the
  // items.
  ItemData* Define(const std::string& id, ItemType type = ItemType::Basic, int inventory_max = 20,
                   EquipSlot slot = EquipSlot::None) {
    auto item = std::make_unique<ItemData>();
    item->id = id;
    item->title = "The " + id;
    item->icon = "Icons/" + id + ".png";
    item->type = type;
    item->inventory_max = inventory_max;
    item->equip_slot = slot;
    ItemData::item_dict[id] = item.get();
    ItemData::item_data.push_back(item.get());
    items_.push_back(std::move(item));
    return items_.back().get();
  }

  // A null parent means the canvas. With pivot and anchor both zero, top_left places the corner
  // itself: a 50 x 50 slot at (70, 600) has its centre at (95, 625).
  GameObject* Rect(const std::string& name, GameObject* parent, glm::vec2 top_left, glm::vec2 size) {
    GameObject* go = scene_->CreateObject(name, parent ? parent : &canvas_->gameObject());
    auto* rect = go->AddComponent<UIRect>();
    rect->pivot = glm::vec2(0.0f);
    rect->SetAnchored(glm::vec2(0.0f), top_left, size);
    return go;
  }

  // A 50 x 50 slot with every part a bar slot has.
  ItemSlot* MakeSlot(const std::string& name, GameObject* parent, glm::vec2 top_left) {
    GameObject* go = Rect(name, parent, top_left, {50, 50});
    go->AddComponent<UIImage>();  // the frame catches the pointer
    auto image = [&](const char* part) {
      GameObject* child = scene_->CreateObject(part, go);
      child->AddComponent<UIRect>()->SetStretched();
      return child->AddComponent<UIImage>();
    };
    auto text = [&](const char* part) {
      GameObject* child = scene_->CreateObject(part, go);
      child->AddComponent<UIRect>()->SetStretched();
      return child->AddComponent<UIText>();
    };
    // The part pointers are filled in after the component is added, so a bar that needs them when
    // it wakes must pass an inactive parent and activate it afterwards.
    auto* slot = go->AddComponent<ItemSlot>();
    slot->default_icon = image("Default");
    slot->icon = image("Icon");
    slot->filter = image("Filter");
    slot->highlight = image("Highlight");
    slot->value = text("Value");
    slot->dura = text("Dura");
    slot->title = text("Title");
    return slot;
  }

  // One frame of kDt: last frame's flags end, `feed` injects this frame's input.
  void Frame(const std::function<void()>& feed = {}) {
    Input::BeginFrame();
    if (feed) feed();
    scene_->Step(kDt);
  }
  void Wait(float seconds) {
    // Rounds up to whole frames, so 0.12 s takes three; the small margin keeps float error from
    // adding a fifth frame to 0.2 s.
    for (float t = 0; t < seconds - 1e-4f; t += kDt) Frame();
  }
  void Press(const ItemSlot* slot, int button = 0) {
    const glm::vec2 at = slot->GetComponent<UIRect>()->GetScreenRect().center();
    Frame([=] {
      Input::PointerMove(at.x, at.y);
      Input::Button(button, true);
    });
  }
  void Release(int button = 0) {
    Frame([=] { Input::Button(button, false); });
  }
  // Down and up take a frame each, so pressing the same key again counts as a new press.
  void Key(const std::string& name) {
    Frame([=] { Input::KeyEvent(name, true); });
    Frame([=] { Input::KeyEvent(name, false); });
  }

  PlayerData* record_ = nullptr;
  std::unique_ptr<Scene> scene_;
  Canvas* canvas_ = nullptr;
  std::vector<std::unique_ptr<ItemData>> items_;
};

}  // namespace hollowfen::testing_hud
