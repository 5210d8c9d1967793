#pragma once
// The definitions of one content folder that are of kind T, in file-name order.
#include <string>
#include <vector>

#include "platform/asset_database.h"

namespace hollowfen {

template <typename T> void AppendFolderDefinitions(const std::string& folder, std::vector<T*>& out) {
  for (Asset* asset : AssetDatabase::FolderAssets(folder))
    if (T* def = dynamic_cast<T*>(asset)) out.push_back(def);
}

}  // namespace hollowfen
