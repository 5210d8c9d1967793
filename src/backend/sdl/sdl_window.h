#pragma once
// The game's window and its OpenGL context: resizable, HiDPI-aware (the
// drawable may have more pixels than the window has points), vsync.
#include <memory>
#include <string>

#include <glm/glm.hpp>

struct SDL_Window;

namespace hollowfen {

struct WindowConfig {
  std::string title = "Hollowfen";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  bool gles = false;  // OpenGL ES 3.0 instead of OpenGL 3.3 core
};

class SdlWindow {
 public:
  // Null, with the reason in `error`, when no window can be opened.
  static std::unique_ptr<SdlWindow> Open(const WindowConfig& config, std::string* error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Window size in points: what pointer positions are measured in.
  glm::ivec2 size() const;
  // Pixels of the framebuffer.
  glm::ivec2 drawableSize() const;
  bool gles() const { return gles_; }
  bool vsync() const { return vsync_; }
  std::string rendererName() const;

  void ToggleFullscreen();
  void SetFullscreen(bool on);
  void Swap();
  SDL_Window* handle() const { return window_; }

 private:
  SdlWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool gles_ = false;
  bool vsync_ = false;
};

}  // namespace hollowfen
