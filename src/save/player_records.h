#pragma once
// Member records of the player record. Plain data; field order is the save order.
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "data/enums.h"
#include "save/ordered_map.h"

namespace hollowfen {

struct Vector3Data {
  float x = 0, y = 0, z = 0;
  Vector3Data() = default;
  Vector3Data(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  explicit Vector3Data(const glm::vec3& v) : x(v.x), y(v.y), z(v.z) {}
  glm::vec3 ToVector3() const { return {x, y, z}; }
  std::string ToString() const;  // "[x, y, z]"
  bool operator==(const Vector3Data&) const = default;
};

struct QuaternionData {
  float x = 0, y = 0, z = 0, w = 0;
  QuaternionData() = default;
  QuaternionData(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  explicit QuaternionData(const glm::quat& q) : x(q.x), y(q.y), z(q.z), w(q.w) {}
  glm::quat ToQuaternion() const { return glm::quat(w, x, y, z); }  // glm takes w first
  std::string ToString() const;                                     // "[x, y, z, w]"
  bool operator==(const QuaternionData&) const = default;
};

struct InventoryItemData {
  std::string item_id;
  int32_t quantity = 0;
  float durability = 0;
  InventoryItemData() = default;
  InventoryItemData(std::string id, int32_t q, float d) : item_id(std::move(id)), quantity(q), durability(d) {}
};

struct DroppedItemData {
  std::string uid, item_id, scene;
  Vector3Data pos;
  int32_t quantity = 0;
  float durability = 0;
};

struct BuiltConstructionData {
  std::string uid, construction_id, scene;
  Vector3Data pos;
  QuaternionData rot;
  float durability = 0;
};

struct SowedPlantData {
  std::string uid, plant_id, scene;
  Vector3Data pos;
  QuaternionData rot;
  int32_t growth_stage = 0;
};

struct TrainedCharacterData {
  std::string uid, character_id, scene;
  Vector3Data pos;
  QuaternionData rot;
};

// A stack is shared, not copied: a stack change stores a new record in the map.
using InventoryItemRef = std::shared_ptr<InventoryItemData>;
using SlotMap = OrderedMap<int32_t, InventoryItemRef>;

struct StoredItemData {
  SlotMap items;
};

struct TimedBonusData {
  BonusType bonus = BonusType::None;
  float time = 0;
  float value = 0;
};

// Local date and time as the save format carries it: 100 ns ticks since
// 1 January of year 1, plus the kind (0 unspecified, 1 UTC, 2 local).
struct DateTime {
  int64_t ticks = 0;
  int32_t kind = 0;
  static DateTime Now();
  bool operator==(const DateTime&) const = default;
};

}  // namespace hollowfen
