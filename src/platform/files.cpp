/*
 * Finds the data folder and reads, replaces and locks files with POSIX calls. An override held in
 * a function-local static wins over the environment, and DataFolder consults it on each call.
 * WriteAtomic goes through a temporary file and a rename, cleaning up after each failed step.
 * Failures come back as false or an empty optional, with the text built from errno before another
 * call can change it.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace hollowfen {

namespace {

namespace fs = std::filesystem;

std::optional<fs::path>& Override() {
  static std::optional<fs::path> folder;
  return folder;
}

// Only an absolute, non-empty value counts.
std::optional<fs::path> AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  fs::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

fs::path HomeFolder() {
  if (auto home = AbsoluteEnv("HOME")) return *home;
  // Without a usable HOME, the user database gives the folder; the current directory is the last
  // resort.
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return fs::current_path();
}

fs::path DefaultFolder() {
  if (auto xdg = AbsoluteEnv("XDG_DATA_HOME")) return *xdg / "hollowfen";
  return HomeFolder() / ".local" / "share" / "hollowfen";
}

std::string Errno(std::string_view what, const fs::path& path) {
  // Saved first, because building the string may allocate and change errno.
  const int error = errno;
  return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

// write may take only part of the data: if it accepts 4 of 10 bytes, the loop goes on with the
// other 6. A call interrupted by a signal is simply repeated.
bool WriteAll(int fd, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t written = ::write(fd, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    contents.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Returning false lets a caller report and leave in one statement; a null error drops the message.
bool Fail(std::string* error, std::string message) {
  if (error != nullptr) *error = std::move(message);
  return false;
}

}  // namespace

fs::path Files::DataFolder() {
  fs::path folder = Override() ? *Override() : DefaultFolder();
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  return folder;
}

void Files::SetDataFolder(fs::path folder) { Override() = std::move(folder); }

void Files::ResetDataFolder() { Override().reset(); }

std::optional<std::string> Files::ReadText(const fs::path& path) {
  // The error_code overload reports trouble through its result instead of throwing, so a missing
  // file is just "not regular".
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

bool Files::Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

fs::path Files::TempPathOf(const fs::path& path) {
  fs::path temp = path;
  // += appends to the file name itself, where / would start a new path component: save.json in
  // process 42 gives save.json.tmp42.
  temp += ".tmp" + std::to_string(::getpid());
  return temp;
}

bool Files::WriteAtomic(const fs::path& path, std::string_view contents, std::string* error) {
  const fs::path temp = TempPathOf(path);
  // Only our own leftover (a crash of a process that had our id) goes; a fresh
  // file, never a link someone left there, takes the data.
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return Fail(error, Errno("cannot create", temp));
  // The data must reach the disk before the rename; otherwise a crash could leave the new name on
  // an incomplete file.
  if (!WriteAll(fd, contents) || ::fsync(fd) != 0) {
    std::string message = Errno("cannot write", temp);
    ::close(fd);
    ::unlink(temp.c_str());
    return Fail(error, std::move(message));
  }
  // close can still report a write error, so its result counts too, and the old file stays in
  // place.
  if (::close(fd) != 0) {
    std::string message = Errno("cannot write", temp);
    ::unlink(temp.c_str());
    return Fail(error, std::move(message));
  }
  // Both names lie in the same folder, so this is a swap within one file system, which readers see
  // as old or new.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    std::string message = Errno("cannot replace", path);
    ::unlink(temp.c_str());
    return Fail(error, std::move(message));
  }
  // Makes the rename itself durable; the file is complete either way.
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  // A folder that can't be opened or synced is not a failure: the new contents are already in
  // place.
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool Files::LockDataFolder(std::string* error) {
  static int held = -1;  // kept open for the life of the process: closing it would unlock
  const fs::path folder = DataFolder();
  if (held >= 0) return true;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail(error, Errno("cannot open the data folder", folder));
  // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting for the other
  // process.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool taken = errno == EWOULDBLOCK;
    std::string message = taken ? "another game is already running on the data folder " + folder.string()
                                : Errno("cannot lock the data folder", folder);
    ::close(fd);
    return Fail(error, std::move(message));
  }
  held = fd;
  return true;
}

}  // namespace hollowfen
