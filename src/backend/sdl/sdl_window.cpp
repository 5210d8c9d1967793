/*
 * Opens the game's window with an OpenGL context and gives access to its sizes, fullscreen switch
 * and buffer swap. Open first looks for a display the player can see, then sets the context's
 * attributes, creates the window and last the context; if one of these creations fails, `error`
 * says why and the result is null. The destructor shuts down all of SDL, so whatever else uses SDL
 * has to be gone before the window.
 */
#include "backend/sdl/sdl_window.h"

#include <cstdlib>
#include <cstring>

#include <SDL.h>

#include "backend/sdl/gl_api.h"

namespace hollowfen {

namespace {

// SDL reads these attributes when the window and the context are created, so they must be set
// before both.
void RequestContext(const WindowConfig& c) {
  if (c.gles) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // hover outlines
}

// Without a display SDL falls back to drivers that draw nowhere; the player
// would see nothing. They stay available when asked for by name
// (SDL_VIDEODRIVER).
bool DisplayReachable(std::string* error) {
  if (std::getenv("SDL_VIDEODRIVER")) return true;
#if defined(__linux__)
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    *error = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
    return false;
  }
#endif
  return true;
}

// DISPLAY may be set and SDL still end up on a driver that shows nothing, so the driver it chose
// is checked by name once SDL is up.
bool InvisibleDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::getenv("SDL_VIDEODRIVER")) return false;
  return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowConfig& c, std::string* error) {
  if (!DisplayReachable(error)) return nullptr;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    *error = SDL_GetError();
    return nullptr;
  }
  if (InvisibleDriver()) {
    *error = std::string("no display (only SDL's \"") + SDL_GetCurrentVideoDriver() + "\" video driver)";
    // There is no SdlWindow yet to clean up, so SDL is shut down by hand; further down, an early
    // return leaves that to the destructor.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  RequestContext(c);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (c.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  std::unique_ptr<SdlWindow> w(new SdlWindow);
  w->gles_ = c.gles;
  w->window_ =
      SDL_CreateWindow(c.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, c.width, c.height, flags);
  if (!w->window_) {
    *error = SDL_GetError();
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    *error = std::string("no OpenGL ") + (c.gles ? "ES 3.0" : "3.3") + " context: " + SDL_GetError();
    return nullptr;
  }
  // Adaptive vsync first: a late frame tears instead of waiting a whole refresh.
  if (c.vsync) w->vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
  else SDL_GL_SetSwapInterval(0);
  return w;
}

SdlWindow::~SdlWindow() {
  // Either may be null when Open gave up halfway. The context goes first, as it was made for that
  // window.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  // The window goes last: SDL_Quit also lets go of what SDL set up for itself.
  SDL_Quit();
}

glm::ivec2 SdlWindow::size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 SdlWindow::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

std::string SdlWindow::rendererName() const {
  // glGetString gives null when no context is current, and a null must not reach std::string.
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(name ? name : "?") + ", " + (version ? version : "?");
}

void SdlWindow::ToggleFullscreen() {
  // SDL_WINDOW_FULLSCREEN_DESKTOP contains the plain fullscreen bit as well, so this is true for
  // both kinds of fullscreen.
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlWindow::SetFullscreen(bool on) {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (full != on) ToggleFullscreen();
}

void SdlWindow::Swap() { SDL_GL_SwapWindow(window_); }

}  // namespace hollowfen
