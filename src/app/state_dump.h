#pragma once
// The game's state as JSON, for testers, bots and bug reports: the scene and
// clock, the player (place, attributes, inventory, equipment, death, build
// mode) and every live selectable object with its kind, definition, place,
// hit points and whether it is active. The README gives the schema. Keys and
// lists come in a fixed order, so the same run gives the same file.
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace hollowfen {

class GameObject;

nlohmann::ordered_json StateDump();
// "item", "construction", "plant", "creature", "destructible", "provider" or
// "other"; `id` gets the definition's id when the object has one.
std::string KindOfObject(const GameObject& object, std::string* id = nullptr);
// Written whole or not at all (a temporary file renamed over the target).
bool WriteStateDump(const std::filesystem::path& path, std::string* error);

}  // namespace hollowfen
