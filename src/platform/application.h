#pragma once
// What the running program is asked to do from inside a frame: quit (a menu's
// Quit button), and whether the system sent it to the background (phones do,
// and may end it there without another word). The executable's loop reads and
// clears these between frames.
namespace hollowfen {

class Application {
 public:
  static void Quit() { quit_ = true; }
  static bool IsQuitRequested() { return quit_; }
  static void SetInBackground() { background_ = true; }
  // True once per trip to the background.
  static bool TakeWentToBackground() {
    const bool was = background_;
    background_ = false;
    return was;
  }
  static void Reset() { quit_ = background_ = false; }

 private:
  static inline bool quit_ = false;
  static inline bool background_ = false;
};

}  // namespace hollowfen
