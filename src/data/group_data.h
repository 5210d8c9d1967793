#pragma once
// A tag. Things are in a group when they hold this very definition: groups are
// compared by identity, never by group_id.
#include <string>

#include "platform/asset.h"
#include "platform/reflection.h"

namespace hollowfen {

class GroupData : public Asset {
 public:
  HF_ASSET_TYPE(GroupData)
  std::string group_id;
  std::string title;
  std::string icon;  // picture file, relative to the content folder
};

}  // namespace hollowfen
