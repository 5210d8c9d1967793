/*
 * Burns fuel down with game time and shows the result in the scene. Start picks the opening
 * amount, Update spends it and AddFuel raises it; each then derives is_on from whether fuel is
 * above zero. ShowState turns that into flames, wood and group membership, while burning and
 * refuelling also write the amount to the player record for Start to read back.
 */
#include "world/firepit.h"

#include "core/the_game.h"
#include "data/group_data.h"
#include "platform/mathf.h"
#include "platform/time.h"
#include "save/player_data.h"
#include "save/unique_id.h"
#include "world/buildable.h"
#include "world/selectable.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(Firepit, 0, HF_FIELD(fire_group), HF_FIELD(fire_fx), HF_FIELD(fuel_model), HF_FIELD(start_fuel),
                      HF_FIELD(wood_add_fuel))

void Firepit::Awake() {
  select = GetComponent<Selectable>();
  unique_id = GetComponent<UniqueID>();
  if (GameObject* fx = fire_fx.get()) fx->SetActive(false);
  if (GameObject* m = fuel_model.get()) m->SetActive(false);
}

// A fire pit the author placed starts with its fuel, a newly built one once it
// is built, a saved one with what it had.
void Firepit::Start() {
  if (Selectable* s = select.get()) s->RemoveGroup(fire_group);
  Buildable* buildable = GetComponent<Buildable>();
  if (buildable) buildable->onBuild.AddListener(this, [this] { fuel = start_fuel; });
  fuel = buildable && buildable->IsBuilding() ? 0.0f : start_fuel;
  const PlayerData* record = PlayerData::Get();
  const std::string key = GetFireUID();
  // Read last, so a stored amount replaces either starting value, even when it is 0.
  if (record && !key.empty() && record->HasUniqueID(key)) fuel = static_cast<float>(record->GetUniqueID(key));
  is_on = fuel > 0.0f;
  ShowState();
}

void Firepit::Update() {
  const TheGame* game = TheGame::Get();
  if (game && game->paused) return;
  if (is_on) {
    fuel -= (game ? game->GetGameTimeSpeedPerSec() : 0.0f) * Time::deltaTime();
    StoreFuel();
  }
  is_on = fuel > 0.0f;
  ShowState();
}

void Firepit::AddFuel(float value) {
  fuel += value;
  // The flames and the group follow at the next unpaused Update, which calls ShowState.
  is_on = fuel > 0.0f;
  StoreFuel();
}

std::string Firepit::GetFireUID() const {
  const UniqueID* id = unique_id.get();
  return id && !id->unique_id.empty() ? id->unique_id + "_fire" : std::string();
}

void Firepit::StoreFuel() {
  PlayerData* record = PlayerData::Get();
  const std::string key = GetFireUID();
  // Stored as a whole number: 7.4 units left come back as 7 after a load, and 0.4 comes back as a
  // fire that is out.
  if (record && !key.empty()) record->SetUniqueID(key, mathf::RoundToInt(fuel));
}

void Firepit::ShowState() {
  if (GameObject* fx = fire_fx.get(); fx && fx->activeSelf() != is_on) fx->SetActive(is_on);
  if (GameObject* m = fuel_model.get(); m && m->activeSelf() != (fuel > 0.0f)) m->SetActive(fuel > 0.0f);
  Selectable* s = select.get();
  if (!s || !fire_group) return;
  if (is_on) s->AddGroup(fire_group);
  else s->RemoveGroup(fire_group);
}

}  // namespace hollowfen
