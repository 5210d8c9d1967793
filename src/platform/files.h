#pragma once
// The persistent data folder (save files, settings, the log) and small file
// helpers. The folder is, in order: the override (command line, tests), else
// $XDG_DATA_HOME/hollowfen, else $HOME/.local/share/hollowfen. An empty or
// relative $XDG_DATA_HOME counts as unset, as the XDG rules ask.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace hollowfen {

class Files {
 public:
  // Made to exist on every call (errors ignored: the first write reports them).
  static std::filesystem::path DataFolder();
  static void SetDataFolder(std::filesystem::path folder);
  static void ResetDataFolder();

  // The whole file, or none when it is missing, not a regular file or unreadable.
  static std::optional<std::string> ReadText(const std::filesystem::path& path);
  static bool Exists(const std::filesystem::path& path);

  // Replaces `path` with `contents` atomically: a temporary file in the same
  // folder is written, synced and renamed over it, so a crash leaves the old
  // file or the new one, never half of one. On failure returns false, leaves
  // `path` as it was and, when `error` is given, says why.
  static bool WriteAtomic(const std::filesystem::path& path, std::string_view contents, std::string* error = nullptr);
  // The temporary file WriteAtomic uses for `path`: this process's own, so two
  // games never write, or remove, each other's.
  static std::filesystem::path TempPathOf(const std::filesystem::path& path);

  // Claims the data folder for this process until it exits (an advisory lock
  // on the folder). False when another process holds it, or the folder cannot
  // be opened; `error` then says which.
  static bool LockDataFolder(std::string* error = nullptr);
};

}  // namespace hollowfen
