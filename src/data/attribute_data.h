/*
 * Holds the definition of one attribute as plain data; the defaults start it full, at 100 of 100,
 * with a negative hourly change.
 */
#pragma once
#include <string>

#include "data/enums.h"
#include "platform/asset.h"
#include "platform/reflection.h"

namespace hollowfen {

class AttributeData : public Asset {
 public:
  HF_ASSET_TYPE(AttributeData)
  AttributeType type = AttributeType::None;
  std::string title;
  float start_value = 100;
  float max_value = 100;
  float value_per_hour = -100;
  float deplete_hp_loss = -100;
  float deplete_move_mult = 1;
};

}  // namespace hollowfen
