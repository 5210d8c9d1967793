/*
 * Regrows a counted stock over game time and hands it out one item at a time. Update and
 * RemoveItem change nb_item and save it through StoreAmount; Start reads it back, and Update makes
 * the models match. With take_by_default set, a use starts the player's action, and the stock
 * drops only when that action calls back.
 */
#include "world/item_provider.h"

#include <algorithm>

#include "core/the_audio.h"
#include "core/the_game.h"
#include "data/craft_data.h"
#include "platform/audio/audio_clip.h"
#include "platform/time.h"
#include "save/player_data.h"
#include "save/unique_id.h"
#include "world/selectable.h"
#include "world/world_links.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(ItemProvider, 0, HF_FIELD(item_max), HF_FIELD(item_spawn_time), HF_FIELD(item),
                      HF_FIELD(take_by_default), HF_FIELD(take_sound), HF_FIELD(item_models), HF_FIELD(nb_item))

void ItemProvider::Awake() { unique_id = GetComponent<UniqueID>(); }

void ItemProvider::Start() {
  // A stored amount replaces the authored one, so an emptied provider stays empty after a load.
  if (const PlayerData* record = PlayerData::Get(); record && record->HasUniqueID(GetAmountUID()))
    nb_item = record->GetUniqueID(GetAmountUID());
  if (!take_by_default) return;
  if (Selectable* select = GetComponent<Selectable>())
    select->onUse.AddListener(this, [this](PlayerCharacter* character) { TakeByUse(character); });
}

void ItemProvider::TakeByUse(PlayerCharacter* character) {
  const WorldLinks& links = WorldLinks::Get();
  if (nb_item <= 0 || !links.trigger_action) return;
  const std::string anim = links.take_anim ? links.take_anim(character) : std::string();
  const glm::vec3 pos = transform().position();
  Ref<ItemProvider> self(this);
  // The player's action routine ends with the player, so `character` is alive
  // whenever `done` runs; the provider may be gone by then.
  links.trigger_action(character, anim, pos, kTakeDuration, [self, character] {
    ItemProvider* provider = self.get();
    if (!provider) return;
    provider->RemoveItem();
    // Fetched again, because the links may have changed while the action ran.
    const WorldLinks& now = WorldLinks::Get();
    if (now.gain_item) now.gain_item(character, provider->item, 1, provider->transform().position());
    if (TheAudio* audio = TheAudio::Get()) audio->PlaySFX("item", provider->take_sound, 0.8f, true);
  });
}

void ItemProvider::Update() {
  const TheGame* game = TheGame::Get();
  if (game && game->paused) return;
  const float hours_per_sec = game ? game->GetGameTimeSpeedPerSec() : 0.0f;
  item_progress += hours_per_sec * Time::deltaTime();
  if (item_progress > item_spawn_time) {
    // Any overshoot is dropped, so a single frame adds at most one item: with 2 hours per item, a
    // step of 5 hours still adds one.
    item_progress = 0;
    // The timer also runs at the cap, so an item taken from a full stock 1.5 hours into a 2-hour
    // cycle is replaced after about 0.5. A count above item_max is cut down to it here.
    nb_item = std::min(nb_item + 1, item_max);
    StoreAmount();  // also when full
  }
  ShowModels();
}

void ItemProvider::ShowModels() {
  for (size_t i = 0; i < item_models.size(); ++i) {
    GameObject* model = item_models[i].get();
    const bool shown = static_cast<int>(i) < nb_item;
    if (model && model->activeSelf() != shown) model->SetActive(shown);
  }
}

void ItemProvider::RemoveItem() {
  if (nb_item > 0) nb_item -= 1;
  StoreAmount();
}

void ItemProvider::StoreAmount() {
  if (PlayerData* record = PlayerData::Get()) record->SetUniqueID(GetAmountUID(), nb_item);
}

std::string ItemProvider::GetAmountUID() const {
  const UniqueID* id = unique_id.get();
  return id ? id->GetSubUID("_amount") : std::string();
}

}  // namespace hollowfen
