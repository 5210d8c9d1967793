// Survival attributes and bonuses: the attributes drain or refill with game
// time, an empty one slows the character down and costs health, and bonuses
// from equipment, auras and food change the rates, speed, damage and armor.
#include "player/player_character.h"

#include "core/the_game.h"
#include "data/attribute_data.h"
#include "data/bonus_effect_data.h"
#include "data/craft_data.h"
#include "platform/mathf.h"
#include "platform/time.h"
#include "save/player_data.h"
#include "world/bonus_aura.h"
#include "world/sleep_spot.h"

namespace hollowfen {

namespace {

// In-game hours that pass per real second; none without a game manager.
float GameHoursPerSecond() {
  TheGame* game = TheGame::Get();
  return game ? game->GetGameTimeSpeedPerSec() : 0.0f;
}

// An attribute counts as empty below this.
constexpr float kDepleted = 0.01f;

}  // namespace

const AttributeData* PlayerCharacter::GetAttribute(AttributeType type) const {
  for (const AttributeData* a : attributes)
    if (a && a->type == type) return a;
  return nullptr;
}

float PlayerCharacter::GetAttributeMax(AttributeType type) const {
  const AttributeData* a = GetAttribute(type);
  return a ? a->max_value : 0.0f;
}

float PlayerCharacter::GetAttributeValue(AttributeType type) const {
  PlayerData* record = PlayerData::Get();
  return record ? record->GetAttributeValue(type) : 0.0f;
}

float PlayerCharacter::GetTotalBonus(BonusType type) const {
  float total = 0.0f;
  PlayerData* record = PlayerData::Get();
  if (record) {
    record->equipped_items->for_each([&](const int32_t&, const InventoryItemRef& stack) {
      const ItemData* data = stack ? ItemData::Get(stack->item_id) : nullptr;
      if (!data) return;
      for (const BonusEffectData* effect : data->equip_bonus)
        if (effect && effect->type == type) total += effect->value;
    });
  }
  const glm::vec3 pos = transform().position();
  for (const BonusAura* aura : BonusAura::aura_list) {
    if (!aura->effect || aura->effect->type != type) continue;
    if (mathf::Distance(aura->transform().position(), pos) < aura->range) total += aura->effect->value;
  }
  if (record) total += record->GetTotalTimedBonus(type);
  return total;
}

int PlayerCharacter::GetArmor() const {
  int armor = base_armor;
  if (PlayerData* record = PlayerData::Get()) {
    record->equipped_items->for_each([&](const int32_t&, const InventoryItemRef& stack) {
      if (const ItemData* data = stack ? ItemData::Get(stack->item_id) : nullptr) armor += data->armor;
    });
  }
  return armor + mathf::RoundToInt(GetTotalBonus(BonusType::ArmorBoost) * static_cast<float>(armor));
}

void PlayerCharacter::UpdateAllEquippedItemsDurability(bool weapon, float value) {
  PlayerData* record = PlayerData::Get();
  if (!record) return;
  record->equipped_items->for_each([&](const int32_t& eslot, const InventoryItemRef& stack) {
    const ItemData* data = stack ? ItemData::Get(stack->item_id) : nullptr;
    if (data && data->weapon == weapon && data->durability_type == DurabilityType::UsageCount)
      record->AddEquipDurability(eslot, value);
  });
}

void PlayerCharacter::ResolveAttributeEffects() {
  PlayerData* record = PlayerData::Get();
  if (!record) return;
  const float g = GameHoursPerSecond();
  const float dt = Time::deltaTime();

  for (const AttributeData* a : attributes) {
    if (!a) continue;
    const float rate = a->value_per_hour + GetTotalBonus(BonusEffectData::GetAttributeBonusType(a->type));
    record->AddAttributeValue(a->type, dt * g * rate, a->max_value);
  }

  const float hmax = GetAttributeMax(AttributeType::Health);
  move_speed_mult = 1.0f + GetTotalBonus(BonusType::SpeedBoost);
  // Health counts too: an empty health bar slows and drains by its own values.
  for (const AttributeData* a : attributes) {
    if (!a || record->GetAttributeValue(a->type) >= kDepleted) continue;
    move_speed_mult *= a->deplete_move_mult;
    record->AddAttributeValue(AttributeType::Health, g * a->deplete_hp_loss * dt, hmax);
  }

  if (record->GetAttributeValue(AttributeType::Health) < kDepleted) Kill();
}

void PlayerCharacter::RecoverWhileSleeping(float dt) {
  PlayerData* record = PlayerData::Get();
  const SleepSpot* bed = sleep_target;
  if (!record || !bed) return;
  // The game runs faster while asleep, so g already carries the sleep speed.
  const float g = GameHoursPerSecond();
  const SleepRates r = bed->GetSleepRates();
  const std::pair<AttributeType, float> rates[] = {{AttributeType::Health, r.hp_hour},
                                                   {AttributeType::Hunger, r.hunger_hour},
                                                   {AttributeType::Thirst, r.thirst_hour},
                                                   {AttributeType::Happiness, r.happiness_hour}};
  for (const auto& [type, per_hour] : rates) record->AddAttributeValue(type, g * per_hour * dt, GetAttributeMax(type));
}

void PlayerCharacter::InitAttributes() {
  PlayerData* record = PlayerData::Get();
  if (!record) return;
  // A loaded game keeps its values; only missing ones start fresh.
  for (const AttributeData* a : attributes)
    if (a && !record->HasAttribute(a->type)) record->SetAttributeValue(a->type, a->start_value);
}

}  // namespace hollowfen
