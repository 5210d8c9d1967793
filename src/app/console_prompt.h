#pragma once
// The in-window console: the backquote key opens a one-line prompt over the
// HUD with the last lines of output above it. While it is open every key goes
// to it and none to the player (Input's keyboard capture). Return runs the
// line, the arrow keys go through earlier lines, Left/Right/Home/End move in
// the line, Backspace/Delete edit it; backquote or Esc closes it.
//
// The editing reads only Input, so it runs headless in tests; the view is a
// canvas of the current scene, made again after a scene change.
#include <string>
#include <vector>

#include "platform/ref.h"

namespace hollowfen {

class Console;
class GameObject;
class UIText;

class ConsolePrompt {
 public:
  static constexpr const char* kToggleKey = "`";
  static constexpr int kSortOrder = 1000;  // over the HUD
  static constexpr size_t kHistory = 100;

  explicit ConsolePrompt(Console& console);
  ~ConsolePrompt();
  ConsolePrompt(const ConsolePrompt&) = delete;
  ConsolePrompt& operator=(const ConsolePrompt&) = delete;

  // This frame's keys and typed text, after they were fed to Input and
  // before the rules run.
  void Update();

  bool is_open() const { return open_; }
  const std::string& text() const { return text_; }
  size_t cursor() const { return cursor_; }  // byte offset in text()
  const std::vector<std::string>& history() const { return history_; }
  // The line as drawn, with the cursor.
  std::string Shown() const;

 private:
  void Open();
  void Close();
  void Key(const std::string& key);
  void Submit();
  void Browse(int step);
  void Insert(const std::string& typed);
  void Refresh();

  Console& console_;
  bool open_ = false;
  std::string text_;
  size_t cursor_ = 0;
  std::vector<std::string> history_;
  size_t browse_ = 0;  // history_.size(): the line being typed
  std::string draft_;  // the line being typed while browsing
  Ref<GameObject> view_;
  Ref<UIText> output_view_;
  Ref<UIText> line_view_;
};

}  // namespace hollowfen
