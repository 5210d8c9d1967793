/*
 * Lets console commands run, list and merge the actions of items in slots and of objects in the
 * scene. A word names an object by its uid or a slot; ParseSlot reads the slot forms, and
 * CommandSlot builds a short-lived ItemSlot from the record, because item actions are handed a
 * slot. An action is asked with CanDoAction, run with DoAction if that holds, and the outcome is
 * told through Say. Where a word may be either, the uid is tried before the slot.
 */
#include "app/console_action_commands.h"

#include <charconv>
#include <optional>

#include "actions/m_action.h"
#include "data/craft_data.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/scene_manager.h"
#include "player/player_character.h"
#include "save/player_data.h"
#include "ui/item_slot.h"
#include "world/selectable.h"
#include "world/world_links.h"

namespace hollowfen {

namespace {

constexpr float kNearestRange = 4.0f;  // the action key's reach

struct SlotPlace {
  ItemSlotType type = ItemSlotType::Inventory;
  int index = -1;
};

// "3": inventory slot 3; "e0": equipment slot 0; an item id: the first
// inventory slot holding that item.
std::optional<SlotPlace> ParseSlot(const std::string& word) {
  SlotPlace place;
  // An item id wins over the number forms, and a known item that is not held ends the search with
  // no slot instead of being read as a number. Without a record only the number forms work.
  if (const PlayerData* record = PlayerData::Get(); record && ItemData::Get(word)) {
    for (int i = 0; i < PlayerData::inventory_size; ++i)
      if (record->IsItemIn(word, i)) return SlotPlace{ItemSlotType::Inventory, i};
    return std::nullopt;
  }
  std::string_view digits = word;
  // "e0" loses its letter and leaves "0"; a lone "e" leaves nothing and is refused below.
  if (!digits.empty() && (digits[0] == 'e' || digits[0] == 'E')) {
    place.type = ItemSlotType::Equipment;
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), place.index);
  if (ec != std::errc() || end != digits.data() + digits.size() || place.index < 0) return std::nullopt;
  return place;
}

// A slot showing what the record holds there, as the bars show it, for the
// length of one command (the bars themselves catch up a tenth of a second
// later).
class CommandSlot {
 public:
  explicit CommandSlot(const SlotPlace& place) {
    Scene* scene = SceneManager::Current();
    const PlayerData* record = PlayerData::Get();
    // With no scene or no record both pointers stay null, and item() then answers null, which the
    // commands treat as an empty slot.
    if (!scene || !record) return;
    holder_ = scene->CreateObject("ConsoleSlot");
    slot_ = holder_->AddComponent<ItemSlot>();
    slot_->type = place.type;
    slot_->index = place.index;
    slot_->is_equip = place.type == ItemSlotType::Equipment;
    const auto stack = slot_->is_equip ? record->GetEquippedItemSlot(place.index) : record->GetItemSlot(place.index);
    if (!stack) return;
    slot_->item = ItemData::Get(stack->item_id);
    slot_->quantity = stack->quantity;
    slot_->durability = stack->durability;
  }
  // Takes the object out of the scene on each way out of a command. Copying is deleted below
  // because two copies would destroy the same object twice.
  ~CommandSlot() {
    if (holder_) holder_->scene().Destroy(holder_);
  }
  CommandSlot(const CommandSlot&) = delete;
  CommandSlot& operator=(const CommandSlot&) = delete;

  ItemSlot* get() const { return slot_; }
  const ItemData* item() const { return slot_ ? slot_->GetItem() : nullptr; }

 private:
  GameObject* holder_ = nullptr;
  ItemSlot* slot_ = nullptr;
};

std::optional<SlotPlace> SlotArg(const CommandContext& c, const std::string& word) {
  std::optional<SlotPlace> place = ParseSlot(word);
  if (!place)
    c.Say("not a slot: \"" + word + "\" (an inventory slot number, e and an equipment slot number, or an item held)");
  return place;
}

Selectable* FindByUID(const std::string& uid) {
  // An empty uid matches nothing, or it would find the first object that has none; destroyed
  // objects still in the list are passed over.
  for (Selectable* s : Selectable::GetAll())
    if (s && !uid.empty() && s->GetUID() == uid && !s->gameObject().IsDestroyed()) return s;
  return nullptr;
}

std::string Join(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? std::string("none") : out;
}

void CancelSelection() {
  if (const auto& cancel = WorldLinks::Get().cancel_selection) cancel();
}

}  // namespace

namespace {

// A pick in an object's action menu: listed there, and its condition holds now.
void ActOnObject(const CommandContext& c, PlayerCharacter* player, Selectable* select) {
  // The first action with the name decides: if its condition fails, the command ends there and
  // later entries of the same name are not tried.
  for (const SAction* action : select->actions) {
    if (!action || action->asset_name != c.Word(1)) continue;
    if (!action->CanDoAction(player, select)) {
      c.Say("cannot " + c.Word(1) + " at " + c.Word(0) + " now");
      return;
    }
    action->DoAction(player, select);
    c.Say("act " + c.Word(1) + " at " + c.Word(0));
    return;
  }
  c.Say(c.Word(0) + " has no action \"" + c.Word(1) + "\"");
}

}  // namespace

void ActCommand(const CommandContext& c) {
  PlayerCharacter* player = PlayerCharacter::Get();
  // The uid goes first: an object whose uid is "3" hides inventory slot 3 from this command.
  if (Selectable* select = FindByUID(c.Word(0))) {
    ActOnObject(c, player, select);
    return;
  }
  const std::optional<SlotPlace> place = SlotArg(c, c.Word(0));
  if (!place) return;
  if (!player) {
    c.Say("no player in this scene");
    return;
  }
  CommandSlot slot(*place);
  const ItemData* item = slot.item();
  if (!item) {
    c.Say("slot " + c.Word(0) + " is empty");
    return;
  }
  for (const SAction* action : item->actions) {
    if (!action || action->asset_name != c.Word(1)) continue;
    // As the menu button does: the condition is asked again on the click.
    if (!action->CanDoAction(player, slot.get())) {
      c.Say("cannot " + c.Word(1) + " " + item->id + " now");
      return;
    }
    action->DoAction(player, slot.get());
    c.Say("act " + c.Word(1) + " on " + item->id);
    return;
  }
  c.Say(item->id + " has no action \"" + c.Word(1) + "\"");
}

void ActionsCommand(const CommandContext& c) {
  PlayerCharacter* player = PlayerCharacter::Get();
  std::vector<std::string> offered;
  Selectable* select = FindByUID(c.Word(0));
  // As the action key finds it: the nearest object the character can use.
  if (!select && c.Word(0) == "nearest" && player)
    select = Selectable::GetNearestInteractable(player->transform().position(), kNearestRange);
  // "nearest" with no player, or with nothing in reach, goes on to the slot forms below like any
  // other word that found no object.
  if (select) {
    for (const SAction* action : select->actions)
      if (action && action->CanDoAction(player, select)) offered.push_back(action->asset_name);
    // Answers with the object's own uid, so after "nearest" it shows which uid to pass to
    // ActCommand.
    c.Say("actions " + select->GetUID() + ": " + Join(offered));
    return;
  }
  const std::optional<SlotPlace> place = ParseSlot(c.Word(0));
  if (!place) {
    c.Say("no object with uid \"" + c.Word(0) + "\" and not a slot");
    return;
  }
  CommandSlot slot(*place);
  if (const ItemData* item = slot.item())
    for (const SAction* action : item->actions)
      if (action && action->CanDoAction(player, slot.get())) offered.push_back(action->asset_name);
  c.Say("actions " + c.Word(0) + ": " + Join(offered));
}

namespace {

// Two slots, as a click on `clicked` with `selected` picked before: the
// clicked item's merge with the selected one first, then the reverse.
void MergeSlots(const CommandContext& c, PlayerCharacter* player, const SlotPlace& clicked, const SlotPlace& selected) {
  CommandSlot a(clicked), b(selected);
  if (!a.item() || !b.item()) {
    c.Say("nothing to merge: a slot is empty");
    return;
  }
  // With slots 2 and 5, the item in 2 is asked for a merge with the item in 5; if there is none,
  // or its condition fails, the item in 5 is asked about the one in 2. CanDoAction gets the other
  // slot, while DoAction gets the acting item's slot first.
  if (const MAction* m = a.item()->FindMergeAction(b.item()); m && m->CanDoAction(player, b.get())) {
    m->DoAction(player, a.get(), b.get());
    c.Say("merge " + m->asset_name + ": " + a.item()->id + " with " + b.item()->id);
  } else if (const MAction* r = b.item()->FindMergeAction(a.item()); r && r->CanDoAction(player, a.get())) {
    r->DoAction(player, b.get(), a.get());
    c.Say("merge " + r->asset_name + ": " + b.item()->id + " with " + a.item()->id);
  } else {
    c.Say("nothing to merge: " + a.item()->id + " with " + b.item()->id);
    return;
  }
  // Reached only after a merge ran; the failing branches return first and leave the selection
  // alone.
  CancelSelection();
}

}  // namespace

void MergeCommand(const CommandContext& c) {
  PlayerCharacter* player = PlayerCharacter::Get();
  const std::optional<SlotPlace> place = SlotArg(c, c.Word(0));
  if (!place) return;
  Selectable* select = FindByUID(c.Word(1));
  if (!select) {
    // ParseSlot rather than SlotArg, so a second word that is neither object nor slot gets one
    // message, the one about the uid.
    if (const std::optional<SlotPlace> other = ParseSlot(c.Word(1))) {
      MergeSlots(c, player, *place, *other);
      return;
    }
    c.Say("no object with uid \"" + c.Word(1) + "\"");
    return;
  }
  CommandSlot slot(*place);
  const ItemData* item = slot.item();
  // An empty slot gives a null merge here, so the test below covers it too and the message then
  // says "an empty slot".
  const MAction* merge = item ? item->FindMergeAction(select) : nullptr;
  if (!merge || !merge->CanDoAction(player, select)) {
    c.Say("nothing to merge: " + (item ? item->id : std::string("an empty slot")) + " with " + c.Word(1));
    return;
  }
  merge->DoAction(player, slot.get(), select);
  CancelSelection();
  c.Say("merge " + merge->asset_name + ": " + item->id + " with " + c.Word(1));
}

}  // namespace hollowfen
