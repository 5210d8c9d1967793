#pragma once
// The file layer of the player record: one save file per record name in the
// data folder ("<name>.data"), and the name of the last save in the settings.
//
// It caches the record it last read or was handed (`saved_data`), which is the
// loaded record itself most of the time: after an unload it keeps that record
// alive, and a later load of a missing file gives it back unchanged.
//
// Beyond the original rules: a write never destroys the previous save (it goes
// to a temporary file of this process's own and is renamed over the old file); only plain names
// (letters, digits, '_' and '-', 1 to 64 of them) become file names, any other
// is refused with the usual log line; and a file that cannot be read is left
// as it is while the game carries on.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hollowfen {

class PlayerData;

class SaveSystem {
 public:
  static constexpr int kMaxNameLength = 64;

  // The cached record after reading `filename` (a new record of that name when
  // there is none). The file layer keeps owning it until PlayerData takes it.
  static PlayerData* Load(const std::string& filename);
  // Writes `player` under `filename` and remembers that name as the last save.
  static void Save(const std::string& filename, PlayerData* player);
  static void Unload();
  static void Delete(const std::string& filename);
  static std::string GetLastSave();
  static bool IsLoaded();
  static bool IsSaving();

  static void LoadData(const std::string& filename);
  static void SaveData(const std::string& filename);

  // Letters, digits, '_' and '-', 1 to kMaxNameLength of them.
  static bool IsPlainName(const std::string& name);
  // The file of a record name, or none (and why) when the name is not a plain name.
  static std::optional<std::filesystem::path> FileOf(const std::string& filename, std::string* reason = nullptr);

  // The record a save file holds, read without making it the loaded or cached
  // record (the load screen lists saves this way). None when there is no such
  // file or it cannot be read; `error` then says why ("" for no file). The
  // file is never changed.
  static std::unique_ptr<PlayerData> Peek(const std::string& filename, std::string* error = nullptr);
  // The record names of the save files in the data folder, sorted.
  static std::vector<std::string> ListSaves();

  // ---- Ownership hand-over with PlayerData's loaded record.
  // The cached record, owned by the caller from now on; the cache keeps
  // pointing at it for as long as it stays the loaded record.
  static std::unique_ptr<PlayerData> TakeSaved();
  // A loaded record that is being let go: the cache keeps it when it is the
  // cached record, else it is destroyed.
  static void Release(std::unique_ptr<PlayerData> record);

  // Back to the state of a fresh start (tests).
  static void Reset();

 private:
  static PlayerData* Saved();
  static void SetSaved(PlayerData* record);
  static void SetSaved(std::unique_ptr<PlayerData> record);

  static std::optional<std::string> loaded;  // none after Unload
  static bool saving;
  // saved_data: owned here, or the loaded record (owned by PlayerData).
  static std::unique_ptr<PlayerData> owned;
  static PlayerData* alias;
};

}  // namespace hollowfen
