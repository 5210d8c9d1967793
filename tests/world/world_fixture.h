#pragma once
// A real headless scene with a fresh player record in a private data folder,
// item and group definitions made in code, templates of ground items, and a
// camera point of interest the tests move.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "data/craft_data.h"
#include "data/group_data.h"
#include "platform/files.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene.h"
#include "platform/template.h"
#include "platform/time.h"
#include "save/player_data.h"
#include "save/save_system.h"
#include "save/unique_id.h"
#include "world/item.h"
#include "world/selectable.h"
#include "world/world_links.h"

namespace hollowfen::testing_world {

inline constexpr float kDt = 0.02f;

// Counts the frame steps of its object: a stand-in for any game-rule script.
class FrameCounter : public Component {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::SetFixedDeltaTime(kDt);
    PlayerData::NewGame();
    WorldLinks::Get().camera_target_pos = [this] { return camera_; };
    WorldLinks::Get().camera_target_pos_offset_face = [this](float offset) {
      return camera_ + glm::vec3(0.0f, 0.0f, 1.0f) * offset;
    };
    NewScene();
  }

  void TearDown() override { scene_.reset(); }

  PlayerData& Record() { return *PlayerData::Get(); }

  // Replaces the scene by an empty one of the same name (a scene load).
  void NewScene() {
    scene_.reset();
    scene_ = std::make_unique<Scene>("Meadow");
  }

  // Writes the save file, leaves the scene, reads the file back into a fresh
  // record and starts an empty scene of the same name.
  void SaveAndReload() {
    Record().Save();
    scene_.reset();
    PlayerData::Unload();
    SaveSystem::Reset();
    PlayerData::Load("player");
    NewScene();
  }

  // An object whose components are all set up before any of them wakes, as
  // when a scene or template is built.
  GameObject* Build(const std::string& name, const glm::vec3& pos, const std::function<void(GameObject&)>& setup,
                    GameObject* parent = nullptr) {
    GameObject* go = scene_->CreateObject(name, parent);
    go->SetActive(false);
    go->transform().SetPosition(pos);
    setup(*go);
    go->SetActive(true);
    return go;
  }

  Selectable* MakeSelectable(const glm::vec3& pos, const std::string& uid = "",
                             const std::function<void(GameObject&)>& extra = nullptr) {
    GameObject* go = Build("Selectable", pos, [&](GameObject& g) {
      g.AddComponent<Selectable>();
      if (!uid.empty()) g.AddComponent<UniqueID>()->unique_id = uid;
      if (extra) extra(g);
    });
    return go->GetComponent<Selectable>();
  }

  // A static box whose top face is at `top`, centred on (x, z).
  GameObject* Ground(float top, glm::vec2 xz = {0, 0}, glm::vec2 size = {40, 40}) {
    return Build("Ground", {xz.x, top - 0.5f, xz.y},
                 [&](GameObject& g) { g.AddComponent<BoxCollider>()->size = glm::vec3(size.x, 1.0f, size.y); });
  }

  ItemData* Define(const std::string& id, DurabilityType type = DurabilityType::None, float durability = 0,
                   int inventory_max = 20) {
    auto item = std::make_unique<ItemData>();
    item->id = id;
    item->durability_type = type;
    item->durability = durability;
    item->inventory_max = inventory_max;
    item->ground_template = &ground_template_;
    ItemData::item_dict[id] = item.get();
    ItemData::item_data.push_back(item.get());
    items_.push_back(std::move(item));
    return items_.back().get();
  }

  GroupData* Group(const std::string& id) {
    groups_.push_back(std::make_unique<GroupData>());
    groups_.back()->group_id = id;
    return groups_.back().get();
  }

  // A scene-placed ground item with a uid.
  Item* PlaceItem(const ItemData* data, const glm::vec3& pos, const std::string& uid, int quantity = 1) {
    GameObject* go = Build("Item", pos, [&](GameObject& g) {
      g.AddComponent<Selectable>();
      g.AddComponent<UniqueID>()->unique_id = uid;
      auto* item = g.AddComponent<Item>();
      item->data = data;
      item->quantity = quantity;
      item->snap_to_ground = false;
    });
    return go->GetComponent<Item>();
  }

  void Step(float seconds) {
    const int frames = static_cast<int>(seconds / kDt + 0.5f);
    for (int i = 0; i < frames; ++i) scene_->Step(kDt);
  }

  std::unique_ptr<Scene> scene_;
  glm::vec3 camera_{0.0f};
  std::vector<std::unique_ptr<ItemData>> items_;
  std::vector<std::unique_ptr<GroupData>> groups_;
  // The ground template of every item defined here: an item that can be
  // clicked (a small sphere) and that snaps down.
  Template ground_template_ = [] {
    Template t;
    t.name = "ground_item";
    t.root.name = "GroundItem";
    t.root.components.push_back({&Selectable::StaticType(), true, {}});
    t.root.components.push_back({&UniqueID::StaticType(), true, {}});
    t.root.components.push_back({&Item::StaticType(), true, {}});
    t.root.components.push_back({&SphereCollider::StaticType(), true, {}});
    return t;
  }();
};

}  // namespace hollowfen::testing_world
