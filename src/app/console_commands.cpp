// What each console command does, through the game's own operations: the
// player character's orders (GainItem, EquipItem, MoveTo, InteractWith,
// Attack, TryBuildAt), the game manager (clock, speed, pause, Save), the
// record's item operations, and the creators each kind of definition
// registers.
#include "app/console_commands.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

#include "app/console.h"
#include "app/console_action_commands.h"
#include "app/state_dump.h"
#include "core/the_game.h"
#include "data/craft_data.h"
#include "data/craft_kinds.h"
#include "platform/files.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics.h"
#include "platform/scene_manager.h"
#include "player/player_character.h"
#include "player/player_controls_mouse.h"
#include "player/the_camera.h"
#include "save/player_data.h"
#include "save/save_system.h"
#include "world/destructible.h"
#include "world/selectable.h"

namespace hollowfen {

namespace {

// The ray starts this high and is twice as long, so it searches heights from 1000 down to -1000;
// ground above or below that band is not found.
constexpr float kGroundRayHeight = 1000.0f;
constexpr int kFloorLayer = 9;  // the floor of the hand-made maps and of the island

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char holds for bytes above 127.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// std::to_chars without a format gives the shortest text that reads back as the same float, so
// 0.1f prints as 0.1, with a dot in every locale. 32 bytes are enough for any float, so "?" is
// only a fallback.
std::string Num(float v) {
  char buf[32];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, p) : std::string("?");
}

std::string Point(float x, float z) { return "(" + Num(x) + ", " + Num(z) + ")"; }

// The floor under (x, z), as a click there would find it: the mouse controls'
// floor layers, else any solid surface.
std::optional<glm::vec3> GroundAt(float x, float z) {
  const PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
  const int floor = mouse ? mouse->floor_layer : LayerMask::Bit(kFloorLayer);
  const glm::vec3 from(x, kGroundRayHeight, z);
  const glm::vec3 down(0.0f, -1.0f, 0.0f);
  RaycastHit hit;
  // The floor layers are tried first, so something standing over the floor on another layer does
  // not take the hit. Only where that ray finds nothing does the second one accept the default
  // raycast layers.
  if (Physics::Raycast(from, down, hit, 2 * kGroundRayHeight, floor, true)) return hit.point;
  if (Physics::Raycast(from, down, hit, 2 * kGroundRayHeight, LayerMask::kDefaultRaycastLayers, true)) return hit.point;
  return std::nullopt;
}

// The ground point of arguments `ix` and `ix + 1`, or none (said why).
std::optional<glm::vec3> GroundArg(const CommandContext& c, size_t ix) {
  // Uses two neighbouring arguments, so a command passes the index of X and Z must come right
  // after it: 0 for `tp X Z`, 1 for `spawn ID X Z`.
  const float x = c.Number(ix), z = c.Number(ix + 1);
  std::optional<glm::vec3> ground = GroundAt(x, z);
  if (!ground) c.Say("no ground at " + Point(x, z));
  return ground;
}

// Like Record, Game and ItemArg below, it says itself why it returns null, so a caller just
// returns. Callers chain these with ?: so that a later lookup is skipped once an earlier one has
// failed, and the user reads one reason instead of several.
PlayerCharacter* Player(const CommandContext& c) {
  PlayerCharacter* player = PlayerCharacter::Get();
  if (!player) c.Say("no player in this scene");
  return player;
}

PlayerData* Record(const CommandContext& c) {
  PlayerData* record = PlayerData::Get();
  if (!record) c.Say("no game loaded");
  return record;
}

TheGame* Game(const CommandContext& c) {
  TheGame* game = TheGame::Get();
  if (!game) c.Say("no game manager in this scene");
  return game;
}

const ItemData* ItemArg(const CommandContext& c, const std::string& id) {
  const ItemData* data = ItemData::Get(id);
  if (!data) c.Say("no item \"" + id + "\"");
  return data;
}

// An object named by its unique id, near or far; "nearest" is handled by the
// caller.
Selectable* ObjectArg(const CommandContext& c, const std::string& uid) {
  // An empty uid matches nothing, so an object that has none cannot be picked by accident.
  // Destroyed objects can still be in the list and are passed over.
  for (Selectable* select : Selectable::GetAll())
    if (select && !uid.empty() && select->GetUID() == uid && !select->gameObject().IsDestroyed()) return select;
  c.Say("no object with uid \"" + uid + "\"");
  return nullptr;
}

// Any definition by id. Creatures are not in the crafting list, so they are
// looked up on their own.
const CraftData* DefinitionOf(const std::string& id) {
  // The crafting list is asked first, so an id present in both places gives the crafting
  // definition. Null when neither knows it.
  if (const CraftData* data = CraftData::Get(id)) return data;
  return CharacterData::Get(id);
}

void Give(const CommandContext& c) {
  const ItemData* data = ItemArg(c, c.Word(0));
  PlayerCharacter* player = data ? Player(c) : nullptr;
  // Record is called only for its check and its message here: with no game loaded the command
  // stops before GainItem.
  if (!player || !Record(c)) return;
  const int n = c.Count(1, 1);
  player->GainItem(data, n, player->transform().position());
  c.Say("gave " + std::to_string(n) + " " + data->id);
}

void Remove(const CommandContext& c) {
  const ItemData* data = ItemArg(c, c.Word(0));
  PlayerData* record = data ? Record(c) : nullptr;
  if (!record) return;
  // Counting before and after reports what really left the inventory: if the count goes from 3 to
  // 0, the line says 3 even when 5 were asked for.
  const int had = record->CountItemType(data->id);
  record->RemoveItem(data->id, c.Count(1, 1));
  c.Say("removed " + std::to_string(had - record->CountItemType(data->id)) + " " + data->id);
}

void Equip(const CommandContext& c) {
  const ItemData* data = ItemArg(c, c.Word(0));
  PlayerCharacter* player = data ? Player(c) : nullptr;
  PlayerData* record = player ? Record(c) : nullptr;
  if (!record) return;
  // Checked before the search, so EquipItem is only reached with equipment that names a slot to go
  // into.
  if (data->type != ItemType::Equipment || data->equip_slot == EquipSlot::None) {
    c.Say(data->id + " cannot be equipped");
    return;
  }
  // The lowest numbered slot that holds the item is used and the loop ends there, so one call
  // equips one item even when several slots hold it.
  for (int slot = 0; slot < PlayerData::inventory_size; ++slot) {
    if (!record->IsItemIn(data->id, slot)) continue;
    player->EquipItem(data, slot);
    c.Say("equipped " + data->id);
    return;
  }
  c.Say("no " + data->id + " in the inventory");
}

void Craft(const CommandContext& c) {
  const CraftData* data = DefinitionOf(c.Word(0));
  if (!data) {
    c.Say("no recipe \"" + c.Word(0) + "\"");
    return;
  }
  PlayerCharacter* player = Player(c);
  if (!player) return;
  player->CraftCraftable(data);
  c.Say("craft " + data->id);
}

void Place(const CommandContext& c) {
  PlayerCharacter* player = Player(c);
  if (!player) return;
  // `walk` gives the same OnClickFloor order; this check is what keeps `place` from becoming a
  // walk when no build ghost is waiting.
  if (!player->GetCurrentBuildable()) {
    c.Say("nothing to place: craft a construction or a plant first");
    return;
  }
  const std::optional<glm::vec3> ground = GroundArg(c, 0);
  if (!ground) return;
  player->OnClickFloor(*ground);
  c.Say("place at " + Point(ground->x, ground->z));
}

void Spawn(const CommandContext& c) {
  const CraftData* data = DefinitionOf(c.Word(0));
  if (!data) {
    c.Say("no definition \"" + c.Word(0) + "\"");
    return;
  }
  // The definition's kind name leads to the creator registered for it. A kind may have no entry,
  // or an entry without a create function, and both are refused here before the ground is looked
  // up.
  const std::string kind = CraftKinds::NameOf(*data);
  const CraftKinds::Kind* creator = CraftKinds::Find(kind);
  if (!creator || !creator->create) {
    c.Say("spawn: " + (kind.empty() ? std::string("this kind of definition") : kind + "s") +
          " cannot be spawned yet (" + data->id + ")");
    return;
  }
  const std::optional<glm::vec3> ground = GroundArg(c, 1);
  if (!ground || !Record(c)) return;
  // The creator returns how many it made, and that number is reported instead of the number asked
  // for. Argument 3 is N, since X and Z take 1 and 2; without it one is made.
  const int made = creator->create(*data, *ground, c.Count(3, 1));
  c.Say("spawned " + std::to_string(made) + " " + data->id + " at " + Point(ground->x, ground->z));
}

void Teleport(const CommandContext& c) {
  PlayerCharacter* player = Player(c);
  const std::optional<glm::vec3> ground = player ? GroundArg(c, 0) : std::nullopt;
  if (!ground) return;
  // The move order is dropped first, or the player could walk on from the new place towards the
  // old target. The camera is then sent to the same point, when the scene has one.
  player->StopMove();
  player->transform().SetPosition(*ground);
  if (TheCamera* camera = TheCamera::Get()) camera->MoveToTarget(*ground);
  c.Say("tp " + Point(ground->x, ground->z));
}

void Walk(const CommandContext& c) {
  PlayerCharacter* player = Player(c);
  const std::optional<glm::vec3> ground = player ? GroundArg(c, 0) : std::nullopt;
  if (!ground) return;
  player->OnClickFloor(*ground);
  c.Say("walk to " + Point(ground->x, ground->z));
}

void Use(const CommandContext& c) {
  PlayerCharacter* player = Player(c);
  if (!player) return;
  if (c.Word(0) == "nearest") {
    // As the action key does: the character's own reach decides what is near.
    player->InteractWithNearest();
    // The target is read back from the player after the call, since the player and not this
    // command chose it. Null means that nothing was picked.
    const Selectable* target = player->auto_move_select.get();
    c.Say(target ? "use " + target->GetUID() : std::string("nothing to use nearby"));
    return;
  }
  Selectable* select = ObjectArg(c, c.Word(0));
  if (!select) return;
  player->InteractWith(select, select->GetPosition());
  c.Say("use " + c.Word(0));
}

void Attack(const CommandContext& c) {
  PlayerCharacter* player = Player(c);
  if (!player) return;
  if (c.Word(0) == "nearest") {
    // As the attack key does.
    player->AttackNearest();
    const Destructible* target = player->auto_move_attack.get();
    c.Say(target ? "attack " + target->GetUID() : std::string("nothing to attack nearby"));
    return;
  }
  Selectable* select = ObjectArg(c, c.Word(0));
  if (!select) return;
  Destructible* target = select->GetDestructible();
  // Asked before the order is given, so a refused target leaves the player's current orders as
  // they were.
  if (!player->CanAttack(target)) {
    c.Say("cannot attack " + c.Word(0));
    return;
  }
  player->Attack(target);
  c.Say("attack " + c.Word(0));
}

// Sets one attribute of the player by name. The name is lowered first, so "Health" finds "health",
// and the table has to stay in step with the names listed in the message and in the command's
// help.
void Attr(const CommandContext& c) {
  static const std::pair<const char*, AttributeType> kNames[] = {{"health", AttributeType::Health},
                                                                 {"hunger", AttributeType::Hunger},
                                                                 {"thirst", AttributeType::Thirst},
                                                                 {"happiness", AttributeType::Happiness}};
  const std::string name = Lower(c.Word(0));
  const auto* found =
      std::find_if(std::begin(kNames), std::end(kNames), [&](const auto& p) { return name == p.first; });
  if (found == std::end(kNames)) {
    c.Say("attr: no attribute \"" + c.Word(0) + "\" (health, hunger, thirst, happiness)");
    return;
  }
  PlayerCharacter* player = Player(c);
  PlayerData* record = player ? Record(c) : nullptr;
  if (!record) return;
  // The record could store a value for an attribute the character does not have, so the character
  // is asked first; its maximum is needed for the clamp below as well.
  if (!player->GetAttribute(found->second)) {
    c.Say("attr: the player has no " + name);
    return;
  }
  // The bars never go past their ends; the character's own frame step reacts
  // to the new value (an empty health kills).
  const float value = std::clamp(c.Number(1), 0.0f, player->GetAttributeMax(found->second));
  record->SetAttributeValue(found->second, value);
  c.Say(name + " " + Num(value));
}

// Writes the hour and nothing else: setting 6 when it is 20 turns the clock back and does not
// start another day. The 0 to 24 range is not checked here but declared by the argument's Hours
// kind.
void SetTime(const CommandContext& c) {
  PlayerData* record = Record(c);
  if (!record) return;
  record->day_time = c.Number(0);
  c.Say("time " + Num(record->day_time));
}

// The whole game runs faster or slower: the clock, the attributes, walking,
// every timer. (TheGame's own multiplier is the sleep's: the character holds
// it at 1 while awake.)
void Speed(const CommandContext& c) {
  c.console.speed = c.Number(0);
  c.Say("speed " + Num(c.console.speed));
}

void Pause(const CommandContext& c) {
  if (TheGame* game = Game(c)) {
    game->Pause();
    c.Say("paused");
  }
}

void Resume(const CommandContext& c) {
  if (TheGame* game = Game(c)) {
    game->Unpause();
    c.Say("resumed");
  }
}

void SaveGame(const CommandContext& c) {
  TheGame* game = Game(c);
  PlayerData* record = game ? Record(c) : nullptr;
  if (!record) return;
  // A given name is checked before the record takes it, so a refused name leaves the old filename
  // in place. An accepted one stays in the record, and a later `save` without a name writes there
  // too.
  if (c.Has(0)) {
    std::string why;
    if (!SaveSystem::FileOf(c.Word(0), &why)) {
      c.Say("save: " + why);
      return;
    }
    record->filename = c.Word(0);
  }
  game->Save();
  c.Say("saved " + record->filename);
}

// Every check that can refuse the name comes before Unload, so a mistyped name leaves the running
// game untouched.
void LoadGame(const CommandContext& c) {
  std::string why;
  const std::optional<std::filesystem::path> file = SaveSystem::FileOf(c.Word(0), &why);
  if (!file) {
    c.Say("load: " + why);
    return;
  }
  std::error_code ec;
  // The overload with an error code returns false on a file system error instead of throwing, so
  // an unreadable path ends in the same message as a missing save.
  if (!std::filesystem::is_regular_file(*file, ec)) {
    c.Say("load: no save named \"" + c.Word(0) + "\"");
    return;
  }
  PlayerData::Unload();
  PlayerData* record = PlayerData::Load(c.Word(0));
  std::string scene = record ? record->current_scene : std::string();
  // A save can name a scene that the content does not have; the current scene is then loaded
  // again, so its objects start over with the loaded record.
  if (!SceneManager::Exists(scene)) scene = SceneManager::CurrentName();
  SceneManager::Load(scene);
  c.Say("loaded " + c.Word(0));
}

void NewGame(const CommandContext& c) {
  // The new record is made before the scene reloads, so the objects of the reloaded scene start
  // from it and not from the old game.
  PlayerData::NewGame();
  SceneManager::Reload();
  c.Say("new game");
}

void GoToScene(const CommandContext& c) {
  const std::string& name = c.Word(0);
  // Checked first, so a wrong name leaves the current scene running. Unlike `load` and `newgame`,
  // this command does not replace the record.
  if (!SceneManager::Exists(name)) {
    c.Say("Scene don't exist: " + name);
    return;
  }
  SceneManager::Load(name);
  c.Say("scene " + name);
}

void Dump(const CommandContext& c) {
  // The name is joined as it stands, and an absolute path would replace the data folder
  // altogether. The command therefore depends on the FileName kind given in the table, whose names
  // have no slash and do not start with a dot.
  const std::filesystem::path path = Files::DataFolder() / c.Word(0);
  std::string error;
  if (WriteStateDump(path, &error)) c.Say("dumped " + path.string());
  else c.Say("dump: " + error);
}

void Echo(const CommandContext& c) { c.Say(c.Has(0) ? c.Word(0) : std::string()); }

void Quit(const CommandContext& c) { c.Say("quit"); }

void Help(const CommandContext& c) {
  for (const std::string& line : Console::Usage()) c.Say(line);
}

}  // namespace

// Gives the fallback when the argument is absent, and also when it does not start with a number or
// does not fit an int, because std::from_chars then leaves n alone. Reading stops at the first
// other character: "12x" gives 12. The lower bound of 1 belongs to the Count kind and is not
// applied here, so "-3" would give -3.
int CommandContext::Count(size_t i, int fallback) const {
  int n = fallback;
  if (Has(i)) std::from_chars(args[i].data(), args[i].data() + args[i].size(), n);
  return n;
}

// An absent or unreadable argument gives 0. std::from_chars ignores the locale, so "1.5" is read
// the same on every machine. Ranges are left to the argument's kind.
float CommandContext::Number(size_t i) const {
  float f = 0;
  if (Has(i)) std::from_chars(args[i].data(), args[i].data() + args[i].size(), f);
  return f;
}

void CommandContext::Say(const std::string& line) const { console.Say(line); }

// One row for each command: name, arguments, help text, function. An argument is a required Word
// unless the row says otherwise. Word() indexes without a check, so a function may read an
// argument directly only when its row makes it required; an optional one has to go through Has(),
// as SaveGame and Echo do, or through Count's fallback.
const std::vector<CommandDef>& Commands() {
  using K = ArgKind;
  // Built on the first call and constant from then on, so the pointers FindCommand hands out stay
  // valid for the rest of the run.
  static const std::vector<CommandDef> commands = {
      {"give", {{"ID"}, {"N", K::Count, true}}, "add N of an item to the inventory", Give},
      {"remove", {{"ID"}, {"N", K::Count, true}}, "remove N of an item from the inventory", Remove},
      {"equip", {{"ID"}}, "equip one from the inventory", Equip},
      {"craft", {{"ID"}}, "craft a recipe as the crafting panel does", Craft},
      {"place", {{"X", K::Number}, {"Z", K::Number}}, "confirm the build ghost at a ground point", Place},
      {"spawn",
       {{"ID"}, {"X", K::Number}, {"Z", K::Number}, {"N", K::Count, true}},
       "create N of a definition at a ground point",
       Spawn},
      {"tp", {{"X", K::Number}, {"Z", K::Number}}, "put the player at a ground point", Teleport},
      {"walk", {{"X", K::Number}, {"Z", K::Number}}, "walk to a ground point as a floor click does", Walk},
      {"use", {{"UID"}}, "use an object by uid, or the nearest one", Use},
      {"attack", {{"UID"}}, "attack an object by uid, or the nearest one", Attack},
      {"act",
       {{"SLOT|UID"}, {"ACTION"}},
       "run a slot's (3, e0, an item id) or an object's action as its menu button does",
       ActCommand},
      {"actions",
       {{"UID|SLOT"}},
       "list what an object's (or the nearest one's) or a slot's menu offers now",
       ActionsCommand},
      {"merge", {{"SLOT"}, {"UID|SLOT"}}, "merge a slot's item with an object or another slot's item", MergeCommand},
      {"attr", {{"NAME"}, {"VALUE", K::Number}}, "set health, hunger, thirst or happiness", Attr},
      {"time", {{"H", K::Hours}}, "set the time of day", SetTime},
      {"speed", {{"S", K::Speed}}, "run the game S times as fast (0 to 100)", Speed},
      {"pause", {}, "pause the game", Pause},
      {"resume", {}, "resume the game", Resume},
      {"save", {{"NAME", K::Word, true}}, "save the game", SaveGame},
      {"load", {{"NAME"}}, "load a saved game", LoadGame},
      {"newgame", {}, "start a new game in this scene", NewGame},
      {"scene", {{"NAME"}}, "go to a scene", GoToScene},
      {"dump", {{"FILE", K::FileName}}, "write the state dump into the data folder", Dump},
      {"echo", {{"TEXT", K::Text, true}}, "write a line in the log", Echo},
      {"quit", {}, "end the run", Quit},
      {"help", {}, "list the commands", Help},
  };
  return commands;
}

// The match is exact, including case. Null when no command has the name.
const CommandDef* FindCommand(const std::string& name) {
  for (const CommandDef& def : Commands())
    if (def.name == name) return &def;
  return nullptr;
}

std::string CommandNames() {
  std::string names;
  for (const CommandDef& def : Commands()) names += (names.empty() ? "" : ", ") + def.name;
  return names;
}

// With no slash allowed and no leading dot, "..", "a/b" and ".hidden" all fail, while "run-2.json"
// passes. The test takes an unsigned char because std::isalnum is undefined for negative values.
bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  return std::all_of(name.begin(), name.end(),
                     [](unsigned char ch) { return std::isalnum(ch) || ch == '_' || ch == '-' || ch == '.'; });
}

}  // namespace hollowfen
