#pragma once
// What the running program is asked to do from inside a frame: quit (a menu's
// Quit button), full screen (the settings), and whether the system sent it to
// the background (phones do, and may end it there without another word). The
// executable's loop reads and clears these between frames.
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
  // Full screen on or off, asked by the settings menu; the loop applies it.
  static void SetFullscreen(bool on) { fullscreen_ = on ? 1 : 0; }
  // -1 when nothing was asked since the last call, else 0 or 1.
  static int TakeFullscreenRequest() {
    const int asked = fullscreen_;
    fullscreen_ = -1;
    return asked;
  }
  static void Reset() {
    quit_ = background_ = false;
    fullscreen_ = -1;
  }

 private:
  static inline bool quit_ = false;
  static inline bool background_ = false;
  static inline int fullscreen_ = -1;
};

}  // namespace hollowfen
