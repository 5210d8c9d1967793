/*
 * Registers the attribute asset type together with the fields that its definitions can set.
 */
#include "data/attribute_data.h"

namespace hollowfen {

HF_REGISTER_ASSET(AttributeData, Asset, HF_FIELD(type), HF_FIELD(title), HF_FIELD(start_value), HF_FIELD(max_value),
                  HF_FIELD(value_per_hour), HF_FIELD(deplete_hp_loss), HF_FIELD(deplete_move_mult))

}  // namespace hollowfen
