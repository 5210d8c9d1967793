/*
 * Gathers a run in memory while it plays and turns it into two text files at the end. The
 * constructor notes the flags from the scene already loaded and hooks Input and the console. Input
 * then waits in pending_ until Frame gives it a time, while commands take the time Frame set last.
 * Write joins flags, length, input file name and commands, so it belongs after the last frame. The
 * destructor clears both hooks, which hold a pointer to this object.
 */
#include "app/run_recorder.h"

#include <charconv>
#include <fstream>

#include "app/command_line.h"
#include "app/console.h"
#include "core/the_game.h"
#include "platform/input/input.h"
#include "platform/input/key_names.h"
#include "platform/scene_manager.h"
#include "save/player_data.h"

namespace hollowfen {

namespace {

// The shortest text that reads back as the same double.
std::string Exact(double v) {
  char buf[40];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, p) : std::to_string(v);
}

// Closes the stream before testing it, since buffered text may fail only when flushed. The target
// is replaced by the rename alone, so a failed write leaves an earlier recording as it was.
bool WriteWhole(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  return !ec;
}

}  // namespace

std::filesystem::path RunRecorder::InputFileOf(const std::filesystem::path& file) {
  std::filesystem::path p = file;
  // Appended, not swapped for the old extension: run.txt gives run.txt.input.json.
  p += ".input.json";
  return p;
}

RunRecorder::RunRecorder(const std::filesystem::path& file, const Options& o, Console& console)
    : file_(file), fixed_dt_(o.fixed_dt || o.headless), console_(console) {
  flags_.push_back("--scene " + SceneManager::CurrentName());
  flags_.push_back("--seed " + std::to_string(o.seed.value_or(0)));
  if (const PlayerData* record = PlayerData::Get(); record && record->world_seed != 0)
    flags_.push_back("--world-seed " + std::to_string(record->world_seed));
  if (o.day_time) flags_.push_back("--day-time " + Exact(*o.day_time));
  if (fixed_dt_) flags_.push_back("--dt " + Exact(o.dt));
  flags_.push_back("--screen " + std::to_string(Input::screenWidth()) + " " + std::to_string(Input::screenHeight()));
  if (TheGame::IsMobile()) flags_.push_back("--touch");
  Input::SetObserver([this](const InputEvent& e) {
    // The script names only the keys it knows; the others reach no rule.
    if (e.kind == InputEvent::Kind::Key && !KeyNames::IsKnown(e.key)) return;
    pending_.push_back(e);
  });
  // At game time 1.5 the stored text is "1.5 " followed by the line.
  console_.on_execute = [this](const std::string& line) { commands_.push_back(Exact(command_time_) + " " + line); };
}

RunRecorder::~RunRecorder() {
  Input::SetObserver(nullptr);
  console_.on_execute = nullptr;
}

// RunStart::BeforeFrame calls this before and after a frame's commands; emptying pending_ keeps
// the first call's events from being stored twice.
void RunRecorder::Frame(double time, double game_time) {
  for (InputEvent& e : pending_) {
    e.t = time;
    events_.push_back(std::move(e));
  }
  pending_.clear();
  command_time_ = game_time;
}

bool RunRecorder::Write(long frames, std::string* error) {
  std::string script = "[\n";
  for (size_t i = 0; i < events_.size(); ++i)
    script += "  " + events_[i].ToJson() + (i + 1 < events_.size() ? ",\n" : "\n");
  script += "]\n";

  const std::filesystem::path input = InputFileOf(file_);
  std::string commands = "# A recorded run of hollowfen. Play it back with:\n#   hollowfen --headless --commands " +
                         file_.filename().string() + "\n";
  if (!fixed_dt_)
    commands += "# Recorded with real frame times (no --dt): the replay runs fixed steps and may drift.\n";
  for (const std::string& flag : flags_) commands += flag + "\n";
  commands += "--frames " + std::to_string(frames) + "\n";
  commands += "--input " + input.filename().string() + "\n";
  for (const std::string& line : commands_) commands += line + "\n";

  // The script goes first: if it fails, the commands file that names it is not touched.
  if (!WriteWhole(input, script) || !WriteWhole(file_, commands)) {
    if (error) *error = "cannot write the recording \"" + file_.string() + "\"";
    return false;
  }
  return true;
}

}  // namespace hollowfen
