/*
 * Reads, writes, lists and deletes named save files in the data folder and keeps one cached player
 * record. Load reads a file into `owned`; TakeSaved passes that record to PlayerData and leaves
 * `alias` pointing at it, and Release takes it back. At most one of the two pointers is set at a
 * time. `loaded` holds the name of the last load, and SaveData writes only under that name, which
 * is why Save goes through LoadData first. File errors are logged or reported to the caller as
 * text.
 */
#include "save/save_system.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "save/nrbf_reader.h"
#include "save/nrbf_writer.h"
#include "save/player_data.h"

namespace hollowfen {

namespace fs = std::filesystem;

// An empty string means that nothing has been loaded yet. No value, as after Unload, differs from
// every name, so the next LoadData reads the file again.
std::optional<std::string> SaveSystem::loaded = std::string();
bool SaveSystem::saving = false;
std::unique_ptr<PlayerData> SaveSystem::owned;
PlayerData* SaveSystem::alias = nullptr;

namespace {

constexpr const char* kLastSaveKey = "last_save";
// Far beyond any real save; a bigger file is not read into memory at all.
constexpr std::uintmax_t kMaxFileSize = std::uintmax_t{256} << 20;

// A record handed to Save that is not the loaded record: remembered only
// while Save runs.
PlayerData* pinned = nullptr;

// Limits the name to 80 bytes and replaces control and non-ASCII bytes, so a damaged name cannot
// break up the log line.
std::string Quoted(const std::string& name) {
  std::string out = "\"";
  for (unsigned char c : name.substr(0, 80)) out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
  return out + (name.size() > 80 ? "...\"" : "\"");
}

// Failures here are thrown, so LoadData and Peek each handle them in one catch. The size is
// checked before the contents are read.
std::unique_ptr<PlayerData> ReadFile(const fs::path& path) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) throw std::runtime_error("cannot read " + path.string() + ": " + ec.message());
  if (size > kMaxFileSize) throw std::runtime_error("save file too large: " + path.string());
  const std::optional<std::string> text = Files::ReadText(path);
  if (!text) throw std::runtime_error("cannot read " + path.string());
  return ReadPlayerData(std::span(reinterpret_cast<const uint8_t*>(text->data()), text->size()));
}

}  // namespace

// ---- the cached record

PlayerData* SaveSystem::Saved() {
  if (owned) return owned.get();
  // The loaded record was replaced without the file layer: that record is gone.
  if (alias != nullptr && alias != PlayerData::Get() && alias != pinned) alias = nullptr;
  return alias;
}

void SaveSystem::SetSaved(PlayerData* record) {
  // Without this return, the reset below would destroy the very record that `alias` is then
  // pointed at.
  if (record != nullptr && record == owned.get()) return;
  owned.reset();
  alias = record;
}

void SaveSystem::SetSaved(std::unique_ptr<PlayerData> record) {
  owned = std::move(record);
  alias = nullptr;
}

std::unique_ptr<PlayerData> SaveSystem::TakeSaved() {
  if (!owned) return nullptr;
  // The address has to be taken before the move, which leaves `owned` null.
  alias = owned.get();
  return std::move(owned);
}

void SaveSystem::Release(std::unique_ptr<PlayerData> record) {
  // A record other than the one lent out is not kept: it is destroyed when this parameter goes out
  // of scope.
  if (record == nullptr || record.get() != alias) return;
  alias = nullptr;
  owned = std::move(record);
}

void SaveSystem::Reset() {
  loaded = std::string();
  saving = false;
  owned.reset();
  alias = nullptr;
}

// ---- files

bool SaveSystem::IsPlainName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  for (unsigned char c : name) {
    // Dots and slashes are excluded, so the path that FileOf builds lies directly in the data
    // folder.
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!plain) return false;
  }
  return true;
}

std::optional<fs::path> SaveSystem::FileOf(const std::string& filename, std::string* reason) {
  if (!IsPlainName(filename)) {
    if (reason != nullptr) *reason = "save name is not a plain name: " + Quoted(filename);
    return std::nullopt;
  }
  return Files::DataFolder() / (filename + ".data");
}

PlayerData* SaveSystem::Load(const std::string& filename) {
  LoadData(filename);
  if (Saved() == nullptr) SetSaved(std::make_unique<PlayerData>(filename));
  return Saved();
}

void SaveSystem::Save(const std::string& filename, PlayerData* player) {
  LoadData(filename);
  SetSaved(player);
  // Saved() clears an alias that is neither the current player record nor `pinned`. Without this
  // line, SaveData would find no record when given any other one.
  pinned = player;
  SaveData(filename);
  pinned = nullptr;
  Settings::SetString(kLastSaveKey, filename);
}

// Only the name is forgotten; the cached record stays.
void SaveSystem::Unload() { loaded.reset(); }

void SaveSystem::Delete(const std::string& filename) {
  if (loaded == filename) {
    loaded.reset();
    SetSaved(nullptr);
  }
  std::string reason;
  const std::optional<fs::path> path = FileOf(filename, &reason);
  if (!path) {
    Log::Error("Error Saving Data " + reason);
    return;
  }
  std::error_code ec;
  // remove also returns false when the file is already gone, but without an error code, so only a
  // real failure is logged.
  if (Files::Exists(*path) && !fs::remove(*path, ec) && ec)
    Log::Error("Error Saving Data cannot delete " + path->string() + ": " + ec.message());
}

// Leaves the cache and `loaded` alone. A missing file gives null with an empty error, while a bad
// name or an unreadable file gives null with a reason.
std::unique_ptr<PlayerData> SaveSystem::Peek(const std::string& filename, std::string* error) {
  std::string reason;
  const std::optional<fs::path> path = FileOf(filename, &reason);
  if (error) *error = path ? "" : reason;
  if (!path || !Files::Exists(*path)) return nullptr;
  try {
    std::unique_ptr<PlayerData> record = ReadFile(*path);
    if (record) record->FixData();
    return record;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return nullptr;
  }
}

std::vector<std::string> SaveSystem::ListSaves() {
  std::vector<std::string> names;
  std::error_code ec;
  // If the folder cannot be opened, `ec` is set and the loop has no entries, so the list is empty.
  for (const fs::directory_entry& entry : fs::directory_iterator(Files::DataFolder(), ec)) {
    const fs::path& p = entry.path();
    if (p.extension() != ".data" || !entry.is_regular_file(ec)) continue;
    const std::string name = p.stem().string();
    if (FileOf(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string SaveSystem::GetLastSave() { return Settings::GetString(kLastSaveKey, ""); }

bool SaveSystem::IsLoaded() { return Saved() != nullptr && loaded && !loaded->empty(); }

bool SaveSystem::IsSaving() { return saving; }

void SaveSystem::LoadData(const std::string& filename) {
  if (loaded != filename) {
    std::string reason;
    const std::optional<fs::path> path = FileOf(filename, &reason);
    if (!path) {
      Log::Error("Error Loading Data " + reason);
    } else if (Files::Exists(*path)) {
      // A bad file stays on disk untouched; the cached record stays too.
      try {
        std::unique_ptr<PlayerData> record = ReadFile(*path);
        record->DropImpossibleValues(filename);
        SetSaved(std::move(record));
      } catch (const std::exception& e) {
        Log::Error(std::string("Error Loading Data ") + e.what());
      }
    }
  }
  // Set even when there was no file or it could not be read. A first save has no file yet, and
  // SaveData would otherwise refuse its name.
  loaded = filename;
}

void SaveSystem::SaveData(const std::string& filename) {
  if (!IsLoaded() || loaded != filename) return;
  saving = true;
  std::string reason;
  if (const std::optional<fs::path> path = FileOf(filename, &reason); !path) {
    Log::Error("Error Saving Data " + reason);
  } else {
    try {
      // The new file is complete and on disk before it takes the old one's
      // name, so a failure at any point leaves the previous save as it was.
      const std::vector<uint8_t> bytes = WritePlayerData(*Saved());
      const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      if (!Files::WriteAtomic(*path, text, &reason)) Log::Error("Error Saving Data " + reason);
    } catch (const std::exception& e) {
      Log::Error(std::string("Error Saving Data ") + e.what());
    }
  }
  saving = false;
}

}  // namespace hollowfen
