#pragma once
// The console's action commands: run an item slot's action as its menu
// button does, list what the menus would offer, and merge a slot's item with
// an object as dropping a selected item on it does.
#include "app/console_commands.h"

namespace hollowfen {

// act SLOT ACTION: SLOT is an inventory slot number, "e" and an equipment
// slot number, or the id of an item held; ACTION an action asset the slot's
// item lists. act UID ACTION picks an action in an object's menu.
void ActCommand(const CommandContext& c);
// actions UID|SLOT: the actions whose condition holds, in the listed order.
void ActionsCommand(const CommandContext& c);
// merge SLOT UID, or merge SLOT SLOT as clicking the first slot with the
// second selected does.
void MergeCommand(const CommandContext& c);

}  // namespace hollowfen
