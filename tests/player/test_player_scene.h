#pragma once
// A small real scene for the player's tests: the game manager, a floor with a
// collider, and a player body (rigid body, capsule, PlayerCharacter) built the
// way the player template builds it. Frames are stepped at a fixed 50 per
// second, so each frame runs exactly one physics step.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/the_game.h"
#include "data/attribute_data.h"
#include "data/bonus_effect_data.h"
#include "data/craft_data.h"
#include "data/group_data.h"
#include "platform/files.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene.h"
#include "platform/template.h"
#include "platform/time.h"
#include "player/hud_links.h"
#include "player/player_character.h"
#include "save/player_data.h"
#include "save/save_system.h"
#include "save/unique_id.h"
#include "world/bonus_aura.h"
#include "world/destructible.h"
#include "world/item.h"
#include "world/selectable.h"
#include "world/world_links.h"

namespace hollowfen::test {

class PlayerScene : public ::testing::Test {
 protected:
  static constexpr float kDt = 0.02f;

  void SetUp() override {
    Time::SetFixedDeltaTime(kDt);
    scene_ = std::make_unique<Scene>("PlayerTest");
    game_ = scene_->CreateObject("Game")->AddComponent<TheGame>();
    record_ = PlayerData::Get();
    Box("Floor", {0, -0.5f, 0}, {60, 1, 60});
  }

  void TearDown() override {
    scene_.reset();
    for (ItemData* d : items_) {
      std::erase(ItemData::item_data, d);
      ItemData::item_dict.erase(d->id);
    }
  }

  // An object whose components are all in place before any of them wakes, as
  // when a scene or template is built.
  GameObject* Build(const std::string& name, const glm::vec3& pos, const std::function<void(GameObject&)>& setup) {
    GameObject* go = scene_->CreateObject(name);
    go->SetActive(false);
    go->transform().SetPosition(pos);
    setup(*go);
    go->SetActive(true);
    return go;
  }

  GameObject* Box(const std::string& name, const glm::vec3& pos, const glm::vec3& size) {
    GameObject* go = scene_->CreateObject(name);
    go->transform().SetPosition(pos);
    go->AddComponent<BoxCollider>()->size = size;
    return go;
  }

  // An attribute that holds still unless told otherwise.
  AttributeData* Attribute(AttributeType type, float per_hour = 0, float hp_loss = 0, float move_mult = 1) {
    auto a = std::make_unique<AttributeData>();
    a->type = type;
    a->value_per_hour = per_hour;
    a->deplete_hp_loss = hp_loss;
    a->deplete_move_mult = move_mult;
    attributes_.push_back(std::move(a));
    return attributes_.back().get();
  }

  BonusEffectData* Effect(BonusType type, float value) {
    auto e = std::make_unique<BonusEffectData>();
    e->type = type;
    e->value = value;
    effects_.push_back(std::move(e));
    return effects_.back().get();
  }

  // A definition registered by id for the player record's lookups; it can lie
  // on the ground.
  ItemData* Define(const std::string& id, ItemType type = ItemType::Basic, int inventory_max = 20) {
    auto d = std::make_unique<ItemData>();
    d->id = id;
    d->type = type;
    d->inventory_max = inventory_max;
    d->ground_template = &ground_template_;
    ItemData* raw = d.get();
    owned_items_.push_back(std::move(d));
    items_.push_back(raw);
    ItemData::item_data.push_back(raw);
    ItemData::item_dict[id] = raw;
    return raw;
  }

  // The player standing on the floor at `pos`, with a steady health bar
  // unless `attributes` says otherwise.
  PlayerCharacter* MakePlayer(const glm::vec3& pos = {0, 0, 0}, std::vector<const AttributeData*> attributes = {}) {
    GameObject* go = scene_->CreateObject("Player");
    go->transform().SetPosition(pos);
    auto* body = go->AddComponent<Rigidbody>();
    body->freeze_rotation_x = body->freeze_rotation_z = true;
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->radius = 0.4f;
    capsule->height = 1.8f;
    capsule->center = {0, 0.9f, 0};
    player_ = go->AddComponent<PlayerCharacter>();
    player_->attributes = attributes.empty() ? std::vector<const AttributeData*>{Attribute(AttributeType::Health)}
                                             : std::move(attributes);
    return player_;
  }

  GroupData* Group(const std::string& id) {
    groups_.push_back(std::make_unique<GroupData>());
    groups_.back()->group_id = id;
    return groups_.back().get();
  }

  // A ground item placed in the scene.
  hollowfen::Item* PlaceItem(const ItemData* data, const glm::vec3& pos, int quantity = 1) {
    GameObject* go = Build("Item", pos, [&](GameObject& g) {
      g.AddComponent<Selectable>();
      g.AddComponent<UniqueID>()->unique_id = "item_" + std::to_string(++placed_);
      auto* item = g.AddComponent<hollowfen::Item>();
      item->data = data;
      item->quantity = quantity;
      item->snap_to_ground = false;
    });
    return go->GetComponent<hollowfen::Item>();
  }

  // The ground items of one definition now in the scene.
  std::vector<hollowfen::Item*> ItemsOf(const ItemData* data) const {
    std::vector<hollowfen::Item*> out;
    for (hollowfen::Item* i : hollowfen::Item::item_list)
      if (i->data == data && !i->gameObject().IsDestroyed()) out.push_back(i);
    return out;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Input::BeginFrame();
      scene_->Step(kDt);
    }
  }
  void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }
  // Steps until `done` holds; false if `max_seconds` pass first.
  bool StepUntil(const std::function<bool()>& done, float max_seconds) {
    for (int i = 0; i < static_cast<int>(max_seconds / kDt); ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
  // One frame with a key held down from its start.
  void PressKey(const std::string& key) {
    Input::BeginFrame();
    Input::KeyEvent(key, true);
    scene_->Step(kDt);
  }

  glm::vec3 PlayerPos() const { return player_->transform().position(); }

  std::unique_ptr<Scene> scene_;
  TheGame* game_ = nullptr;
  PlayerData* record_ = nullptr;
  PlayerCharacter* player_ = nullptr;
  std::vector<std::unique_ptr<AttributeData>> attributes_;
  std::vector<std::unique_ptr<BonusEffectData>> effects_;
  std::vector<std::unique_ptr<ItemData>> owned_items_;
  std::vector<ItemData*> items_;
  std::vector<std::unique_ptr<GroupData>> groups_;
  int placed_ = 0;
  // Every ground item of the tests: clickable, with an id, no snapping fall.
  Template ground_template_ = [] {
    Template t;
    t.name = "ground_item";
    t.root.name = "GroundItem";
    t.root.components.push_back({&Selectable::StaticType(), true, {}});
    t.root.components.push_back({&UniqueID::StaticType(), true, {}});
    t.root.components.push_back({&hollowfen::Item::StaticType(), true, {}});
    return t;
  }();
};

}  // namespace hollowfen::test
