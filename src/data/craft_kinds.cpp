/*
 * Keeps one list of craft kinds that subsystems fill through Register and that callers search by
 * name or walk whole. NameOf needs no registration, since it asks the definition itself.
 */
#include "data/craft_kinds.h"

#include "data/craft_data.h"

namespace hollowfen {

namespace {

// Built on first call, so a registration that runs during another file's static initialisation
// still finds a live list.
std::vector<CraftKinds::Kind>& Kinds() {
  static std::vector<CraftKinds::Kind> kinds;
  return kinds;
}

}  // namespace

void CraftKinds::Register(const std::string& name, Creator create, Recognizer recognize) {
  for (Kind& k : Kinds()) {
    if (k.name == name) {
      k.create = std::move(create);
      k.recognize = std::move(recognize);
      return;
    }
  }
  Kinds().push_back(Kind{name, std::move(create), std::move(recognize)});
}

// The pointer goes into the list, so a later Register of a new name can leave it dangling.
const CraftKinds::Kind* CraftKinds::Find(const std::string& name) {
  for (const Kind& k : Kinds())
    if (k.name == name) return &k;
  return nullptr;
}

const std::vector<CraftKinds::Kind>& CraftKinds::All() { return Kinds(); }

std::string CraftKinds::NameOf(const CraftData& data) {
  if (data.GetItem()) return "item";
  if (data.GetConstruction()) return "construction";
  if (data.GetPlant()) return "plant";
  if (data.GetCharacter()) return "creature";
  return "";
}

}  // namespace hollowfen
