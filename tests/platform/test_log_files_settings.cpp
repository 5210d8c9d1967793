/*
 * Checks logging, file access and stored settings against real folders on disk and the real
 * standard error. Log lines go to standard error, to an optional file and to the LogCapture
 * objects alive at that moment. Files picks the data folder from an override or the environment,
 * and Settings keeps a JSON file in that folder and reports trouble through Log. This state
 * belongs to the process and not to a test object, so tests set the folder or environment before
 * the first read and end captures, overrides and quiet mode by scope or by hand.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "support/test_dir.h"

namespace hollowfen {
namespace {

namespace fs = std::filesystem;

using TempFolder = testing_support::TestDir;

// Binary mode writes the bytes as given, and an existing file is replaced rather than extended.
// The stream closes when the function returns, so a test can read the file straight away.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A failed read becomes the text "<missing>", so a comparison fails with a readable message. An
// empty file still reads as an empty string.
std::string ReadFile(const fs::path& path) { return Files::ReadText(path).value_or("<missing>"); }

// Sets or unsets an environment variable for one scope.
class EnvOverride {
 public:
  EnvOverride(const char* name, const char* value) : name_(name) {
    // The old value is copied before the variable is touched, because a later setenv or unsetenv
    // may invalidate the pointer from getenv.
    if (const char* old = std::getenv(name)) old_ = old;
    // Null unsets the variable, which is a different state from an empty value; the data folder
    // test uses both.
    if (value == nullptr) {
      ::unsetenv(name);
    } else {
      ::setenv(name, value, 1);
    }
  }
  // A variable that did not exist before is unset again rather than left empty, which is why old_
  // is an optional and not a plain string.
  ~EnvOverride() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, and the destructor uses it again, so the name has to outlive this
  // object. The tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

// ---- Log ----

TEST(Log, CaptureRecordsTheExactTextOfEveryLevel) {
  LogCapture capture;
  Log::Info("plain line");
  Log::Warning("Scene don't exist: Island");
  Log::Error("Error Loading Data unexpected end of stream");
  // Captured lines carry no level prefix; prefixes are added for standard error and for the log
  // file.
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{"plain line", "Scene don't exist: Island",
                                                       "Error Loading Data unexpected end of stream"}));
  EXPECT_TRUE(capture.Contains("Error Loading Data "));
  EXPECT_TRUE(capture.Contains("Island"));
  EXPECT_FALSE(capture.Contains("Error Saving Data"));
}

TEST(Log, StandardErrorGetsPrefixedLinesUnlessCapturedOrQuiet) {
  // Standard error can be captured once at a time, so the test runs two rounds, each closed by
  // GetCapturedStderr: one for lines that come through, one that has to stay empty.
  testing::internal::CaptureStderr();
  Log::Info("hello");
  Log::Error("Stuck in endless loop");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "hello\n[error] Stuck in endless loop\n");

  testing::internal::CaptureStderr();
  {
    // The scope ends the capture before quiet mode starts, so the two ways of silencing a line are
    // tested separately.
    LogCapture capture;
    Log::Warning("captured");
  }
  Log::SetQuiet(true);
  Log::Error("quiet");
  // Quiet mode is shared by the whole process; left on, it would mute later tests too.
  Log::SetQuiet(false);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Log, NestedCapturesAllSeeTheLinesOfTheirLifetime) {
  LogCapture outer;
  Log::Info("one");
  {
    LogCapture inner;
    Log::Info("two");
    // The inner capture starts empty, without "one", and does not take "two" away from the outer
    // one.
    EXPECT_EQ(inner.lines(), std::vector<std::string>{"two"});
  }
  Log::Info("three");
  EXPECT_EQ(outer.lines(), (std::vector<std::string>{"one", "two", "three"}));
}

TEST(Log, FileIsAppendedUntilClosed) {
  TempFolder temp;
  const fs::path file = temp.path() / "hollowfen.log";
  LogCapture quiet;
  ASSERT_TRUE(Log::SetFile(file));
  Log::Info("first");
  Log::Error("Error Saving Data disk full");
  Log::CloseFile();
  Log::Info("not in the file");
  ASSERT_TRUE(Log::SetFile(file));  // reopening appends, never truncates
  Log::Warning("second run");
  Log::CloseFile();
  EXPECT_EQ(ReadFile(file), "first\n[error] Error Saving Data disk full\n[warning] second run\n");
  // The four are the two lines in the file's first run, the one after CloseFile and the one after
  // reopening, so opening and closing the file adds no line of its own.
  EXPECT_EQ(quiet.lines().size(), 4u);  // captures still get every line
}

TEST(Log, SetFileInMissingFolderFails) {
  TempFolder temp;
  // No LogCapture is alive at this point: it would keep log lines off standard error, where this
  // test looks for the report of the failure.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Log::SetFile(temp.path() / "no" / "such" / "log.txt"));
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  LogCapture capture;
  Log::Info("still works");
  EXPECT_TRUE(capture.Contains("still works"));
}

// ---- Files ----

TEST(Files, OverrideWinsAndIsCreated) {
  TempFolder temp;
  // Neither "nested" nor "data" exists yet, so setting the folder has to create missing parents
  // too.
  const fs::path folder = temp.path() / "nested" / "data";
  Files::SetDataFolder(folder);
  EXPECT_EQ(Files::DataFolder(), folder);
  EXPECT_TRUE(fs::is_directory(folder));
  // Drops the override, which would otherwise keep later calls on a folder that belongs to this
  // test.
  Files::ResetDataFolder();
}

TEST(Files, DefaultFolderFollowsXdgThenHome) {
  TempFolder temp;
  const std::string home = (temp.path() / "home").string();
  const std::string xdg = (temp.path() / "xdg").string();
  struct Case {
    const char* xdg;
    fs::path expected;
  };
  // Only an absolute XDG_DATA_HOME counts. Unset, empty and relative values fall back to
  // .local/share under HOME, as the XDG base directory rules ask.
  const Case cases[] = {
      {xdg.c_str(), fs::path(xdg) / "hollowfen"},
      {nullptr, fs::path(home) / ".local" / "share" / "hollowfen"},
      {"", fs::path(home) / ".local" / "share" / "hollowfen"},
      {"relative/dir", fs::path(home) / ".local" / "share" / "hollowfen"},
  };
  // An override would win over the environment, so it is cleared first. One reset serves the four
  // cases, which works only because DataFolder looks at the environment again instead of keeping
  // its first answer.
  Files::ResetDataFolder();
  EnvOverride home_env("HOME", home.c_str());
  for (const Case& c : cases) {
    // Made inside the loop, so the variable is put back before the next case sets it.
    EnvOverride xdg_env("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(Files::DataFolder(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    EXPECT_TRUE(fs::is_directory(c.expected));
  }
}

TEST(Files, ReadTextAndExists) {
  TempFolder temp;
  const fs::path file = temp.path() / "data.bin";
  // The length is given by hand because a plain C string would stop at the null after 6 bytes: 4
  // letters, 3 control bytes and 4 letters make 11.
  const std::string bytes("line\r\n\0tail", 11);
  WriteFile(file, bytes);
  EXPECT_TRUE(Files::Exists(file));
  EXPECT_EQ(Files::ReadText(file), bytes);

  WriteFile(temp.path() / "empty", "");
  // An empty file gives an empty string, which callers can tell from the nullopt of a missing one.
  EXPECT_EQ(Files::ReadText(temp.path() / "empty"), "");

  EXPECT_FALSE(Files::Exists(temp.path() / "missing"));
  EXPECT_EQ(Files::ReadText(temp.path() / "missing"), std::nullopt);
  EXPECT_TRUE(Files::Exists(temp.path()));
  EXPECT_EQ(Files::ReadText(temp.path()), std::nullopt);  // a folder is not text
}

TEST(Files, WriteAtomicReplacesOrLeavesAlone) {
  TempFolder temp;
  const fs::path file = temp.path() / "player.data";
  ASSERT_TRUE(Files::WriteAtomic(file, "old"));
  // Replaces an existing file, and the null inside shows that the length of the string decides
  // what is written.
  ASSERT_TRUE(Files::WriteAtomic(file, std::string("new\0!", 5)));
  EXPECT_EQ(ReadFile(file), std::string("new\0!", 5));

  const fs::path folder = temp.path() / "a_folder";
  // The child keeps the folder from being empty, so a failed write that removed or replaced the
  // target would show in the check below.
  fs::create_directories(folder / "child");
  std::string error;
  EXPECT_FALSE(Files::WriteAtomic(folder, "x", &error));
  EXPECT_NE(error.find(folder.string()), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(folder / "child"));
  // A missing parent folder makes the write fail; it is not created, unlike the folder given to
  // SetDataFolder.
  EXPECT_FALSE(Files::WriteAtomic(temp.path() / "missing" / "f", "x", &error));

  // No temporary file is left behind, whatever happened.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(temp.path())) ++entries;
  // The two are player.data and a_folder. The iterator does not go into subfolders, so child is
  // not counted, and a leftover beside the targets would make it three.
  EXPECT_EQ(entries, 2);
}

// ---- Settings ----

class SettingsTest : public testing::Test {
 protected:
  // The folder is set before Reload, so the next read finds this test's own file and no values
  // from an earlier one. gtest builds a new fixture for each test, and temp_ with it.
  void SetUp() override {
    Files::SetDataFolder(temp_.path());
    Settings::Reload();
  }
  void TearDown() override { Settings::Reload(); }
  fs::path SettingsFile() const { return temp_.path() / "settings.json"; }

  TempFolder temp_;
};

TEST_F(SettingsTest, ValuesPersistAsAFlatJsonObject) {
  EXPECT_FALSE(Settings::HasKey("last_save"));
  EXPECT_EQ(Settings::GetString("last_save", "player"), "player");
  Settings::SetString("last_save", "slot 2");
  Settings::SetString("volume", "0.5");
  Settings::SetString("volume", "0.75");
  EXPECT_EQ(Settings::GetString("last_save"), "slot 2");

  // The file is read with no save call in between, so a change reaches the disk at once. Comparing
  // parsed JSON leaves spacing and key order free. Values stay strings, and the second volume has
  // replaced the first.
  EXPECT_EQ(nlohmann::json::parse(ReadFile(SettingsFile())),
            (nlohmann::json{{"last_save", "slot 2"}, {"volume", "0.75"}}));

  // Forgets the values in memory, so the answers that follow come from the file.
  Settings::Reload();
  EXPECT_TRUE(Settings::HasKey("volume"));
  EXPECT_EQ(Settings::GetString("volume"), "0.75");

  Settings::DeleteKey("volume");
  Settings::DeleteKey("never_set");
  // If the deletion had changed only the memory, this would bring volume back from the file.
  Settings::Reload();
  EXPECT_FALSE(Settings::HasKey("volume"));
  EXPECT_EQ(Settings::GetString("volume", "1"), "1");
  EXPECT_EQ(nlohmann::json::parse(ReadFile(SettingsFile())), (nlohmann::json{{"last_save", "slot 2"}}));
}

TEST_F(SettingsTest, EmptyKeyNamesNothing) {
  Settings::SetString("", "x");
  EXPECT_FALSE(Settings::HasKey(""));
  EXPECT_EQ(Settings::GetString("", "def"), "def");
  // An ignored key must not trigger a save either, so not even an empty object is written.
  EXPECT_FALSE(Files::Exists(SettingsFile()));
}

TEST_F(SettingsTest, StoreFollowsTheDataFolder) {
  Settings::SetString("last_save", "in_a");
  TempFolder other;
  Files::SetDataFolder(other.path());
  // No Reload is called in this test: Settings has to notice the new folder by itself, and it must
  // not carry values over from the old one.
  EXPECT_FALSE(Settings::HasKey("last_save"));
  Settings::SetString("last_save", "in_b");
  Files::SetDataFolder(temp_.path());
  EXPECT_EQ(Settings::GetString("last_save"), "in_a");
  Files::SetDataFolder(other.path());
  EXPECT_EQ(Settings::GetString("last_save"), "in_b");
  // Returns to the fixture's folder before the other one goes out of scope.
  Files::SetDataFolder(temp_.path());
}

TEST_F(SettingsTest, CorruptFileIsReportedOnceAndKeptUntilRewritten) {
  struct Case {
    const char* text;
    const char* kept_key;  // a string value that survives, if any
  };
  const Case cases[] = {
      {"{\"last_save\": \"x\"", nullptr},                  // cut short
      {"[\"last_save\"]", nullptr},                        // not an object
      {"", nullptr},                                       // empty file
      {"{\"last_save\": \"ok\", \"n\": 3}", "last_save"},  // a value that is not a string
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteFile(SettingsFile(), c.text);
    Settings::Reload();
    // The capture starts after Reload and still gets the report, so Reload only forgets and the
    // file is read by the first query, HasKey. GetString then finds the settings loaded and adds
    // no second line.
    LogCapture capture;
    EXPECT_EQ(Settings::HasKey("last_save"), c.kept_key != nullptr);
    // n is absent in the first three cases and the number 3 in the last; a value that is not a
    // string counts as absent.
    EXPECT_EQ(Settings::GetString("n", "def"), "def");
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.Contains(SettingsFile().string()));
    EXPECT_EQ(ReadFile(SettingsFile()), c.text);  // untouched until a change

    Settings::SetString("volume", "1");
    const nlohmann::json rewritten = nlohmann::json::parse(ReadFile(SettingsFile()));
    EXPECT_EQ(rewritten["volume"], "1");
    // The first change replaces the damaged file. A string that could be read, "ok" in the last
    // case, is carried over into the new one.
    EXPECT_EQ(rewritten.contains("last_save"), c.kept_key != nullptr);
    EXPECT_EQ(capture.lines().size(), 1u);
  }
}

TEST_F(SettingsTest, UnreadableAndUnwritableFileKeepsValuesInMemory) {
  // A folder that is not empty blocks both reading and replacing the file. File permissions would
  // not do, since root can pass them.
  fs::create_directories(SettingsFile() / "blocker");  // a folder where the file should be
  LogCapture capture;
  EXPECT_EQ(Settings::GetString("last_save", "player"), "player");
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_TRUE(capture.Contains(SettingsFile().string()));

  Settings::SetString("last_save", "slot 3");
  // The first line reports the failed read and the second the failed save.
  ASSERT_EQ(capture.lines().size(), 2u);
  EXPECT_TRUE(capture.Contains("not saved"));
  // A failed save must not undo the change in memory, so the value holds for the rest of the run.
  EXPECT_EQ(Settings::GetString("last_save"), "slot 3");
  EXPECT_TRUE(fs::is_directory(SettingsFile() / "blocker"));
}

}  // namespace
}  // namespace hollowfen
