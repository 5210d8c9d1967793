#pragma once
// Draws the running scene with OpenGL: the main camera's view of every mesh
// renderer, lit by the sun (with a filtered shadow map) and the ambient
// light, fogged by distance, blended by render queue, with hover outlines.
// Without a camera it only clears the screen.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "backend/sdl/draw_list.h"
#include "backend/sdl/gl_mesh_cache.h"
#include "backend/sdl/gl_program.h"
#include "platform/render/shadow_quality.h"

namespace hollowfen {

class Camera;
class Light;
class Scene;

struct RenderStats {
  size_t renderers = 0;
  size_t draws = 0;      // draw calls, shadow pass included
  size_t instances = 0;  // copies drawn in the main pass
  size_t coarse = 0;     // copies drawn with their coarse mesh
};

class GlRenderer {
 public:
  static constexpr int kShadowMapSize = 2048;     // high setting
  static constexpr int kShadowMapSizeLow = 1024;  // at a render scale of 1
  // A power of two: 1024 at low and whole, 512 at half, never under 256.
  static int ShadowMapSize(ShadowQuality quality, float render_scale);
  static constexpr float kShadowDistance = 40.0f;  // world units from the camera; shadows fade out before
  static constexpr float kOutlineWidth = 3.0f;     // window points

  // Null, with the reason in `error`, when the shaders do not build.
  static std::unique_ptr<GlRenderer> Create(bool gles, std::string* error);
  ~GlRenderer();

  // `drawable` in pixels; `points_per_pixel` scales fixed widths for HiDPI.
  void Render(const Scene* scene, const glm::ivec2& drawable, float pixels_per_point);
  // The last frame drawn, as RGB rows from the top.
  std::vector<uint8_t> ReadPixels(const glm::ivec2& size) const;
  const RenderStats& stats() const { return stats_; }
  GlMeshCache& meshes() { return *meshes_; }
  // Off draws no shadow map and samples none; see shadow_quality.h.
  void SetShadowQuality(ShadowQuality quality);
  ShadowQuality shadowQuality() const { return quality_; }
  // Below 1 the world is drawn to a smaller target and scaled up to the
  // window (see render_scale.h); whatever is drawn after Render, the HUD,
  // stays at full size.
  void SetRenderScale(float scale);
  float renderScale() const { return render_scale_; }

 private:
  GlRenderer() = default;
  bool Init(bool gles, std::string* error);
  void FitShadowBox(const Camera& camera, const Light& sun);
  bool AllocateShadowMap(int size, std::string* error);
  bool EnsureSceneTarget(const glm::ivec2& size);
  void FreeSceneTarget();
  void ShadowPass();
  void MainPass(const Camera& camera, const Light* sun, const glm::mat4& view_proj);
  void SetLitUniforms(GlProgram& program, const Camera& camera, const Light* sun, const glm::mat4& view_proj);
  void DrawBatches(const std::vector<DrawBatch>& batches, bool blended);
  void OutlinePass(const glm::mat4& view_proj, const glm::ivec2& drawable, float pixels_per_point);
  void Draw(const DrawBatch& b);

  std::unique_ptr<GlMeshCache> meshes_;
  // Lit programs by shadow taps (none, one, four) and fog mode, each plain or
  // cutout, still or swaying (see kLit*). Only the set without shadows or fog
  // is built at start; the rest on first use.
  static constexpr int kLitCutout = 1, kLitSway = 2, kLitVariants = 4;
  struct LitSet {
    GlProgram programs[kLitVariants];
    bool built = false, failed = false;
    int taps = 0;
  };
  static constexpr int kFogModes = 4;
  LitSet* Lit(int taps, int fog);
  LitSet lit_[3][kFogModes];
  LitSet* active_lit_ = &lit_[0][0];
  bool gles_ = false;
  GlProgram depth_, outline_;
  DrawList list_;
  unsigned shadow_fbo_ = 0;
  unsigned shadow_map_ = 0;
  int shadow_map_size_ = kShadowMapSize;
  ShadowQuality quality_ = ShadowQuality::High;
  glm::mat4 light_view_proj_{1.0f};
  // The part of the shadow map under the visible slice (plus the filter's
  // reach), in texels: only it is ever sampled, so only it is drawn.
  glm::ivec4 shadow_rect_{0};     // x, y, width, height
  glm::mat4 caster_crop_{1.0f};   // light clip space of that part, for culling casters
  float shadow_texel_world_ = 0;  // one shadow-map texel in world units
  float shadow_distance_ = kShadowDistance;
  bool shadows_ = false;
  float render_scale_ = 1.0f;
  // The scaled world's colour, depth and stencil; 0 while drawn whole.
  unsigned scene_fbo_ = 0, scene_color_ = 0, scene_depth_ = 0;
  glm::ivec2 scene_size_{0};
  RenderStats stats_;
};

}  // namespace hollowfen
