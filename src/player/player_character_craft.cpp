// How the character turns recipes into things: testing and paying a recipe,
// items made straight into the inventory, and build mode for constructions and
// plants, whose cost is paid only when the build completes.
#include "player/player_character.h"

#include "creatures/character.h"

#include "core/the_audio.h"
#include "core/the_game.h"
#include "data/craft_data.h"
#include "platform/log.h"
#include "platform/mathf.h"
#include "platform/scene.h"
#include "platform/transform.h"
#include "save/player_data.h"
#include "world/buildable.h"
#include "world/construction.h"
#include "world/item.h"
#include "world/plant.h"
#include "world/world_links.h"

namespace hollowfen {

namespace {

constexpr float kCraftVolume = 0.8f;
// Seconds the character stays busy after placing a build.
constexpr float kBuildBusy = 1.0f;

void PlayCraftSound(const AudioClip* clip) {
  if (TheAudio* audio = TheAudio::Get()) audio->PlaySFX("craft", clip, kCraftVolume, true);
}

void CancelUISelection() {
  // The hook may be unset, so it is tested before the call.
  if (const auto& cancel = WorldLinks::Get().cancel_selection) cancel();
}

}  // namespace

// ---- Recipes ----

bool PlayerCharacter::CanCraft(const CraftData* data, bool skip_near) const {
  const PlayerData* record = PlayerData::Get();
  if (!data || !record) return false;
  const CraftCostData cost = data->GetCraftCost();
  // Every ingredient must be there in full, and an entry without an item makes the recipe
  // impossible.
  for (const auto& [item, quantity] : cost.craft_items)
    if (!item || !record->HasItem(item->id, quantity)) return false;
  if (skip_near || !cost.craft_near) return true;
  // The nearby requirement is also met by wearing or holding an item of that group.
  return IsNearGroup(cost.craft_near) || GetEquippedItemInGroup(cost.craft_near) != nullptr;
}

// Takes the ingredients without checking that they are there, so callers test CanCraft first.
void PlayerCharacter::PayCraftingCost(const CraftData* data) {
  PlayerData* record = PlayerData::Get();
  if (!data || !record) return;
  for (const auto& [item, quantity] : data->GetCraftCost().craft_items) {
    if (!item) continue;
    record->RemoveItem(item->id, quantity);
    // Ingredients that come in a container give it back: paying 3 of them removes 3 and returns 3
    // containers at their full durability.
    if (const ItemData* container = item->container_data)
      record->AddItem(container->id, quantity, container->durability);
  }
}

void PlayerCharacter::CraftCraftable(const CraftData* data) {
  if (!data) return;
  // The first kind that matches wins. Items and characters are made and paid for at once, while
  // constructions and plants only open build mode here and are paid in CompleteBuilding.
  if (const ItemData* item = data->GetItem()) CraftItem(item, true);
  else if (const ConstructionData* construction = data->GetConstruction())
    CraftConstructionBuildMode(construction, true, nullptr);
  else if (const PlantData* plant = data->GetPlant()) CraftPlantBuildMode(plant, 0, true, nullptr);
  else if (const CharacterData* character = data->GetCharacter()) CraftCharacter(character, true);
  PlayCraftSound(data->craft_sound);
}

// The shared cost step of the crafts made at once: false when it cannot be paid.
bool PlayerCharacter::PayIfAsked(const CraftData* data, bool pay_craft_cost) {
  if (!pay_craft_cost) return true;
  // These crafts happen on the spot, so the nearby requirement is tested as well.
  if (!CanCraft(data, false)) return false;
  PayCraftingCost(data);
  return true;
}

void PlayerCharacter::CraftItem(const ItemData* item, bool pay_craft_cost) {
  PlayerData* record = PlayerData::Get();
  // The null tests come first, so nothing is paid for an item that cannot be made. Payment comes
  // before the room test below, so space freed by the ingredients can hold the result; what does
  // not fit is created at the character's feet.
  if (!item || !record || !PayIfAsked(item, pay_craft_cost)) return;
  if (record->CanTakeItem(item->id, item->craft_quantity))
    record->AddItem(item->id, item->craft_quantity, item->durability);
  else Item::Create(item, transform().position(), item->craft_quantity, item->durability);
}

Character* PlayerCharacter::CraftCharacter(const CharacterData* character, bool pay_craft_cost) {
  // A null result can mean that the cost could not be paid.
  if (!character || !PayIfAsked(character, pay_craft_cost)) return nullptr;
  return Character::Create(character, transform().position() + transform().forward() * 0.8f);
}

Plant* PlayerCharacter::CraftPlant(const PlantData* plant, bool pay_craft_cost) {
  if (!plant || !PayIfAsked(plant, pay_craft_cost)) return nullptr;
  // Starts at stage 0, a short step ahead of the character.
  return Plant::Create(plant, transform().position() + transform().forward() * 0.4f, 0);
}

Construction* PlayerCharacter::CraftConstruction(const ConstructionData* construction, bool pay_craft_cost) {
  if (!construction || !PayIfAsked(construction, pay_craft_cost)) return nullptr;
  return Construction::Create(construction, transform().position() + transform().forward());
}

// ---- Build mode ----

void PlayerCharacter::EnterBuildMode(Buildable* ghost, bool pay_craft_cost, std::function<void(Buildable*)> callback) {
  // Replaces the whole build state at once. The pay flag is kept because the cost is settled only
  // in CompleteBuilding, and clicked_build is cleared so that a click meant for an earlier ghost
  // does not count for this one.
  current_buildable = ghost;
  if (ghost) ghost->StartBuild();
  clicked_build = false;
  build_pay_cost = pay_craft_cost;
  build_callback = std::move(callback);
}

void PlayerCharacter::CraftConstructionBuildMode(const ConstructionData* construction, bool pay_craft_cost,
                                                 std::function<void(Buildable*)> callback) {
  // Tested before the running build is cancelled, so a recipe that cannot be paid leaves the
  // present ghost alone.
  if (!construction || (pay_craft_cost && !CanCraft(construction, false))) return;
  // The old ghost has to be destroyed before current_buildable is overwritten, or it would stay in
  // the scene with nothing pointing to it.
  CancelBuilding();
  Construction* ghost = Construction::CreateBuildMode(construction, transform().position());
  EnterBuildMode(ghost ? ghost->GetBuildable() : nullptr, pay_craft_cost, std::move(callback));
}

void PlayerCharacter::CraftPlantBuildMode(const PlantData* plant, int stage, bool pay_craft_cost,
                                          std::function<void(Buildable*)> callback) {
  if (!plant || (pay_craft_cost && !CanCraft(plant, false))) return;
  // As with constructions, the previous ghost goes before the new one is made.
  CancelBuilding();
  Plant* ghost = Plant::CreateBuildMode(plant, transform().position(), stage);
  EnterBuildMode(ghost ? ghost->GetBuildable() : nullptr, pay_craft_cost, std::move(callback));
}

void PlayerCharacter::TryBuildAt(const glm::vec3& pos) {
  Buildable* ghost = current_buildable.get();
  // Once a spot is accepted further clicks are ignored, until the build completes or is cancelled
  // or StartAutoMove begins another walk.
  if (clicked_build || !ghost) return;
  // Judged where the ghost stands now, before this click moves it.
  const bool valid = ghost->CheckIfCanBuild();
  // On mobile a tap while the ghost stands badly still moves it, and a later tap can confirm the
  // new place. Elsewhere such a click does nothing.
  if (!valid && !TheGame::IsMobile()) return;
  ghost->SetBuildPosition(pos);
  if (!valid) return;
  MoveTo(pos);
  clicked_build = true;
}

void PlayerCharacter::CompleteBuilding(const glm::vec3& pos) {
  Buildable* ghost = current_buildable.get();
  if (!ghost) return;
  const CraftData* data = nullptr;
  if (const Construction* c = ghost->GetComponent<Construction>()) data = c->data;
  if (!data)
    if (const Plant* p = ghost->GetComponent<Plant>()) data = p->data;
  if (!data) return;
  // The materials are counted again because they may have been spent during the walk. The nearby
  // requirement is skipped, since the build spot can be far from the station where the recipe was
  // chosen.
  if (build_pay_cost && !CanCraft(data, true)) return;

  // The ghost is moved first so that the test judges the final spot. A refusal leaves build mode
  // running and nothing paid.
  ghost->SetBuildPosition(pos);
  if (!ghost->CheckIfCanBuild()) return;
  FaceTorward(pos);
  // Paid only after the last test that can refuse the build.
  if (build_pay_cost) PayCraftingCost(data);
  ghost->FinishBuild();

  // The callback is moved out and the build state cleared before listeners run, so one of them can
  // open a new build mode without having it wiped here.
  std::function<void(Buildable*)> callback = std::move(build_callback);
  current_buildable = nullptr;
  build_callback = nullptr;
  clicked_build = false;
  auto_move = false;
  CancelUISelection();
  PlayCraftSound(ghost->build_audio);
  onBuild.Invoke(ghost);
  if (callback) callback(ghost);
  StartRoutine(BuildRoutine());
}

Routine PlayerCharacter::BuildRoutine() {
  // Holds the character still, as WantedVelocity returns zero during an action.
  is_action = true;
  co_await Wait(kBuildBusy);
  is_action = false;
}

void PlayerCharacter::CancelBuilding() {
  Buildable* ghost = current_buildable.get();
  if (!ghost) return;
  // Nothing was paid yet, so nothing is given back.
  scene().Destroy(&ghost->gameObject());
  current_buildable = nullptr;
  build_callback = nullptr;
  clicked_build = false;
}

// Places a construction straight from an inventory slot, without a ghost. The position argument is
// unused: CraftConstruction puts the result one unit ahead of the character.
void PlayerCharacter::BuildItem(int slot, const glm::vec3&) {
  PlayerData* record = PlayerData::Get();
  const InventoryItemRef stack = record ? record->GetItemSlot(slot) : nullptr;
  const ItemData* item = stack ? ItemData::Get(stack->item_id) : nullptr;
  if (!item || !item->construction_data) return;
  // Copied before the removal below, which may change or empty the stack.
  const float durability = stack->durability;
  record->RemoveItemAt(slot, 1);
  // No crafting cost is asked, because the item taken from the slot is the price.
  Construction* built = CraftConstruction(item->construction_data, false);
  if (built && item->HasDurability())
    if (const auto constructed = record->GetConstructed(built->GetUID())) constructed->durability = durability;
  CancelUISelection();
  PlayCraftSound(built && built->GetBuildable() ? built->GetBuildable()->build_audio : nullptr);
}

bool PlayerCharacter::IsBuildMode() const {
  const Buildable* ghost = current_buildable.get();
  // Having a ghost is not enough; it must itself still be in building mode.
  return ghost && ghost->building_mode;
}

Buildable* PlayerCharacter::GetCurrentBuildable() const { return current_buildable.get(); }

bool PlayerCharacter::IsWithinBuildDistance(float distance) const {
  const Buildable* ghost = current_buildable.get();
  return ghost && distance < ghost->build_distance;
}

glm::vec3 PlayerCharacter::BuildablePosition() const {
  const Buildable* ghost = current_buildable.get();
  // Falls back to the character's own position, so callers get a usable point without a ghost.
  return ghost ? ghost->transform().position() : transform().position();
}

}  // namespace hollowfen
