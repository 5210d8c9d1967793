/*
 * Registers the tag asset and the fields content may set.
 */
#include "data/group_data.h"

namespace hollowfen {

HF_REGISTER_ASSET(GroupData, Asset, HF_FIELD(group_id), HF_FIELD(title), HF_FIELD(icon))

}  // namespace hollowfen
