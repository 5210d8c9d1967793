#pragma once
// A shared, read-only piece of content loaded from a file (definitions, clips,
// meshes). Assets live for the whole run in the asset database.
#include <string>

namespace hollowfen {

struct TypeInfo;

class Asset {
 public:
  virtual ~Asset() = default;
  virtual const TypeInfo& Type() const = 0;
  // Called once after every field of every asset has been set (second phase).
  virtual void OnLoaded() {}

  std::string asset_name;  // file stem: the name other content uses to refer to it
  std::string folder;      // content folder it came from ("Items", "Groups", ...)
  std::string source;      // path of the file, for messages
};

}  // namespace hollowfen
