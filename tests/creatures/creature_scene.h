#pragma once
// The player's test scene (game manager, floor, player) plus creatures built
// the way their templates build them: a rigid body with a capsule, a
// Selectable, a Destructible, a UniqueID and a Character, and whatever
// behaviour the test adds.
#include <functional>
#include <memory>
#include <string>

#include "creatures/character.h"
#include "data/craft_data.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "player/test_player_scene.h"
#include "save/unique_id.h"
#include "world/destructible.h"
#include "world/selectable.h"

namespace hollowfen::test {

class CreatureScene : public PlayerScene {
 protected:
  void TearDown() override {
    for (auto& c : characters_) std::erase(CharacterData::character_data, c.get());
    PlayerScene::TearDown();
  }

  // A creature standing at `pos`; `extra` adds or tunes components before
  // anything wakes.
  Character* MakeCreature(const glm::vec3& pos, const std::function<void(GameObject&)>& extra = nullptr,
                          const std::string& uid = "") {
    GameObject* go = Build("Creature", pos, [&](GameObject& g) {
      CreatureParts(g, uid);
      if (extra) extra(g);
    });
    return go->GetComponent<Character>();
  }

  static void CreatureParts(GameObject& g, const std::string& uid) {
    auto* body = g.AddComponent<Rigidbody>();
    body->freeze_rotation_x = body->freeze_rotation_z = true;
    auto* capsule = g.AddComponent<CapsuleCollider>();
    capsule->radius = 0.3f;
    capsule->height = 0.8f;
    capsule->center = {0, 0.4f, 0};
    g.AddComponent<Selectable>();
    auto* d = g.AddComponent<Destructible>();
    d->hit_range = 0.5f;
    d->attack_melee_only = false;
    g.AddComponent<UniqueID>()->unique_id = uid;
    g.AddComponent<Character>();
  }

  // A creature template as content writes one; `parts` false leaves out the
  // body and the Character.
  Template& CreatureTemplate(const std::string& name, bool body = true) {
    auto t = std::make_unique<Template>();
    t->name = name;
    t->root.name = name;
    if (body) {
      t->root.components.push_back({&Rigidbody::StaticType(), true, {}});
      const TypeInfo& capsule = CapsuleCollider::StaticType();
      t->root.components.push_back({&capsule,
                                    true,
                                    {{capsule.FindField("radius"), FieldValue(0.3f)},
                                     {capsule.FindField("height"), FieldValue(0.8f)},
                                     {capsule.FindField("center"), FieldValue(glm::vec3(0, 0.4f, 0))}}});
    }
    t->root.components.push_back({&Selectable::StaticType(), true, {}});
    t->root.components.push_back({&Destructible::StaticType(), true, {}});
    t->root.components.push_back({&UniqueID::StaticType(), true, {}});
    t->root.components.push_back({&Character::StaticType(), true, {}});
    templates_.push_back(std::move(t));
    return *templates_.back();
  }

  CharacterData* DefineCreature(const std::string& id, const Template* tmpl) {
    auto c = std::make_unique<CharacterData>();
    c->id = id;
    c->character_template = tmpl;
    CharacterData::character_data.push_back(c.get());
    characters_.push_back(std::move(c));
    return characters_.back().get();
  }

  GameObject* Wall(const glm::vec3& center, const glm::vec3& size) { return Box("Wall", center, size); }

  void BakeNavMesh() { ASSERT_TRUE(scene_->Service<NavMesh>().BakeFromScene(1)); }

  static float Flat(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
  static glm::vec3 Pos(const Component* c) { return c->transform().position(); }

  std::vector<std::unique_ptr<Template>> templates_;
  std::vector<std::unique_ptr<CharacterData>> characters_;
};

}  // namespace hollowfen::test
