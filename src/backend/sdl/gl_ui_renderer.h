#pragma once
// Draws the canvases over the 3D view: images (plain colour, picture file or
// model icon, with their fills), and texts set with SDL_ttf. Positions come
// in window points; pictures and glyphs are rastered for the drawable's
// pixels so HiDPI screens stay sharp.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "backend/sdl/gl_program.h"
#include "platform/canvas/ui_draw_list.h"

typedef struct _TTF_Font TTF_Font;

namespace hollowfen {

class GlIconStudio;
class GlMeshCache;

class GlUiRenderer {
 public:
  // Fonts: "" means the first font file of the content's Fonts folder, else
  // a system sans-serif.
  GlUiRenderer(GlMeshCache& meshes, bool gles, std::filesystem::path content_root);
  ~GlUiRenderer();
  GlUiRenderer(const GlUiRenderer&) = delete;
  GlUiRenderer& operator=(const GlUiRenderer&) = delete;

  bool ready() const { return ready_; }
  const std::string& error() const { return error_; }
  // `window` in points (the canvas's screen), `drawable` in pixels.
  void Render(const glm::ivec2& window, const glm::ivec2& drawable);
  size_t commands() const { return commands_.size(); }

 private:
  struct Texture {
    unsigned id = 0;
    glm::ivec2 size{0};
    uint64_t used = 0;  // frame it was last drawn in
  };
  struct Vertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
  };
  // A run of consecutive commands that share a texture and flip: one draw.
  struct Batch {
    unsigned texture = 0;
    bool flip_v = false;
    int first = 0;
    int count = 0;
  };
  void AddImage(const UIDrawCommand& cmd);
  void AddText(const UIDrawCommand& cmd, float pixels_per_point);
  void AddTriangles(const UIVertex* vertices, size_t count, unsigned texture, const glm::vec4& color, bool flip_v);
  void DrawBatches();
  const Texture* Sprite(const std::string& path);
  const Texture* Text(const UIDrawCommand& cmd, int pixel_size, int wrap_px);
  TTF_Font* Font(const std::string& path, int pixel_size);
  std::filesystem::path FontFile(const std::string& name) const;
  void Evict();

  GlMeshCache& meshes_;
  std::unique_ptr<GlIconStudio> icons_;
  std::filesystem::path content_root_;
  GlProgram plain_;     // colour only
  GlProgram textured_;  // colour times a picture
  bool ready_ = false;
  bool ttf_ = false;
  std::string error_;
  unsigned vao_ = 0;
  unsigned vbo_ = 0;
  size_t vbo_capacity_ = 0;  // bytes
  int u_screen_plain_ = -1;
  int u_screen_textured_ = -1;
  int u_texture_ = -1;
  int u_flip_v_ = -1;
  uint64_t frame_ = 0;
  glm::vec2 screen_{1.0f};
  std::vector<UIDrawCommand> commands_;
  std::vector<UIVertex> scratch_;  // one image's triangles
  std::vector<Vertex> vertices_;   // the whole frame's
  std::vector<Batch> batches_;
  std::unordered_map<std::string, Texture> sprites_;  // "" entries: could not load
  std::unordered_map<std::string, Texture> texts_;
  std::unordered_map<std::string, TTF_Font*> fonts_;
};

}  // namespace hollowfen
