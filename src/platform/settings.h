#pragma once
// A persistent store of string settings, kept in DataFolder()/settings.json as
// one flat JSON object of strings. Every change is written at once (atomically),
// so a crash never loses or half-writes a setting.
//
// The store is read lazily and remembers which data folder it came from: after
// Files::SetDataFolder the next access reads the new folder's file. A file that
// cannot be read or parsed is reported with one log line naming it and treated
// as empty; it is left on disk until the next change rewrites it. When a write
// fails, a log line says why and the new value is kept in memory.
//
// An empty key names nothing: reads give the default, changes do nothing.
#include <filesystem>
#include <string>

namespace hollowfen {

class Settings {
 public:
  static std::string GetString(const std::string& key, const std::string& def = "");
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  // The current data folder's file, for messages that name it.
  static std::filesystem::path File();
  // Forgets the cached store; the next access reads the current folder's file.
  static void Reload();
};

}  // namespace hollowfen
