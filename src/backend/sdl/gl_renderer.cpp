#include "backend/sdl/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "backend/sdl/frustum.h"
#include "backend/sdl/gl_api.h"
#include "backend/sdl/gl_shaders.h"
#include "platform/log.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/render_scale.h"
#include "platform/render/render_settings.h"
#include "platform/time.h"
#include "platform/transform.h"

namespace hollowfen {

namespace {

constexpr GLint kShadowUnit = 0;
// How far behind the visible slice casters may stand (tall trees, hills).
constexpr float kCasterReach = 100.0f;
// Texels kept around the slice's outline on the shadow map: the normal offset
// (up to about two) and the four taps' bilinear reach (two).
constexpr float kShadowRectMargin = 6.0f;

void SetMat4(int location, const glm::mat4& m) { glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m)); }
void SetVec3(int location, const glm::vec3& v) { glUniform3fv(location, 1, glm::value_ptr(v)); }
void SetVec4(int location, const glm::vec4& v) { glUniform4fv(location, 1, glm::value_ptr(v)); }

glm::vec3 UpFor(const glm::vec3& dir) {
  return std::abs(dir.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
}

bool BuildLit(GlProgram (&programs)[4], int taps, int fog, bool gles, std::string* error) {
  const char* const tap_defines[3] = {"", "#define SHADOW_TAPS 1\n", "#define SHADOW_TAPS 4\n"};
  const std::string defines = tap_defines[taps] + ("#define FOG_MODE " + std::to_string(fog) + "\n");
  for (int v = 0; v < 4; ++v) {
    const bool cutout = v & 1, sway = v & 2;
    const std::string name = std::string("lit") + (cutout ? " cutout" : "") + (sway ? " sway" : "");
    if (!programs[v].Build(name, shaders::kLitVertex, shaders::kLitFragment, gles, error,
                           defines + (cutout ? "#define ALPHA_TEST 1\n" : "") + (sway ? "#define SWAY 1\n" : "")))
      return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::Create(bool gles, std::string* error) {
  std::unique_ptr<GlRenderer> r(new GlRenderer);
  if (!r->Init(gles, error)) return nullptr;
  return r;
}

// Only the shadowless programs are built here (every night needs them); the
// shadow variants and the shadow map wait until a frame casts shadows, so a
// start pays only for what it draws.
bool GlRenderer::Init(bool gles, std::string* error) {
  gles_ = gles;
  LitSet& plain = lit_[0][0];
  if (!BuildLit(plain.programs, 0, 0, gles, error)) return false;
  plain.built = true;
  if (!depth_.Build("depth", shaders::kDepthVertex, shaders::kDepthFragment, gles, error)) return false;
  if (!outline_.Build("outline", shaders::kOutlineVertex, shaders::kFlatFragment, gles, error)) return false;
  meshes_ = std::make_unique<GlMeshCache>();
  return true;
}

// The programs for a number of shadow taps and a fog mode, built at first
// use; without fog, then without shadows, when a variant does not build.
GlRenderer::LitSet* GlRenderer::Lit(int taps, int fog) {
  LitSet& lit = lit_[taps][fog];
  if (!lit.built && !lit.failed) {
    std::string error;
    lit.built = BuildLit(lit.programs, taps, fog, gles_, &error);
    lit.failed = !lit.built;
    lit.taps = taps;
    if (lit.failed) Log::Warning((fog ? "No fog shader: " : "shadows are off: ") + error);
  }
  if (lit.built) return &lit;
  return fog != 0 ? Lit(taps, 0) : &lit_[0][0];
}

void GlRenderer::SetShadowQuality(ShadowQuality quality) {
  quality_ = quality;
  if (quality == ShadowQuality::Off) return;
  const int size = ShadowMapSize(quality, render_scale_);
  std::string error;
  if ((size != shadow_map_size_ || !shadow_map_) && !AllocateShadowMap(size, &error)) quality_ = ShadowQuality::Off;
}

bool GlRenderer::AllocateShadowMap(int size, std::string* error) {
  if (shadow_fbo_) glDeleteFramebuffers(1, &shadow_fbo_);
  if (shadow_map_) glDeleteTextures(1, &shadow_map_);
  shadow_fbo_ = shadow_map_ = 0;
  shadow_map_size_ = size;
  glGenTextures(1, &shadow_map_);
  glBindTexture(GL_TEXTURE_2D, shadow_map_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  // Linear filtering of a comparison sampler: each tap is already a 2x2 PCF.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadow_fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_map_, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    *error = "the shadow map framebuffer is incomplete";
    return false;
  }
  return true;
}

// At low the map keeps its texels per pixel of the scaled world: a finer map
// would cost its casters' fill for detail the picture no longer shows.
int GlRenderer::ShadowMapSize(ShadowQuality quality, float render_scale) {
  if (quality != ShadowQuality::Low) return kShadowMapSize;
  int size = kShadowMapSizeLow;
  while (size > 256 && static_cast<float>(size / 2) >= static_cast<float>(kShadowMapSizeLow) * render_scale) size /= 2;
  return size;
}

void GlRenderer::SetRenderScale(float scale) {
  render_scale_ = std::clamp(scale, kMinRenderScale, 1.0f);
  if (render_scale_ >= 1.0f) FreeSceneTarget();
  if (shadow_map_) SetShadowQuality(quality_);
}

bool GlRenderer::EnsureSceneTarget(const glm::ivec2& size) {
  if (scene_fbo_ && size == scene_size_) return true;
  FreeSceneTarget();
  scene_size_ = size;
  glGenTextures(1, &scene_color_);
  glBindTexture(GL_TEXTURE_2D, scene_color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glGenRenderbuffers(1, &scene_depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, scene_depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
  glGenFramebuffers(1, &scene_fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene_color_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, scene_depth_);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    // Drawn whole from now on rather than not at all.
    Log::Warning("the scaled scene framebuffer is incomplete; drawing at full size");
    FreeSceneTarget();
    render_scale_ = 1.0f;
  }
  return complete;
}

void GlRenderer::FreeSceneTarget() {
  if (scene_fbo_) glDeleteFramebuffers(1, &scene_fbo_);
  if (scene_depth_) glDeleteRenderbuffers(1, &scene_depth_);
  if (scene_color_) glDeleteTextures(1, &scene_color_);
  scene_fbo_ = scene_depth_ = scene_color_ = 0;
  scene_size_ = glm::ivec2(0);
}

GlRenderer::~GlRenderer() {
  meshes_.reset();
  FreeSceneTarget();
  if (shadow_fbo_) glDeleteFramebuffers(1, &shadow_fbo_);
  if (shadow_map_) glDeleteTextures(1, &shadow_map_);
}

void GlRenderer::Render(const Scene* scene, const glm::ivec2& drawable, float pixels_per_point) {
  stats_ = {};
  if (drawable.x <= 0 || drawable.y <= 0) return;  // minimised
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  Camera* camera = scene ? Camera::main() : nullptr;
  const glm::vec4 bg = camera ? camera->background_color : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  glClearColor(bg.x, bg.y, bg.z, 1.0f);
  glClearStencil(0);
  // The world at the render scale. Its blit covers the whole window and the
  // HUD uses no depth, so the window's own buffer is not cleared: that pass
  // would be a full-window fill for nothing.
  glm::ivec2 target = camera ? ScaledSize(drawable, render_scale_) : drawable;
  if (target != drawable && !EnsureSceneTarget(target)) target = drawable;
  const bool scaled = target != drawable;
  const unsigned target_fbo = scaled ? scene_fbo_ : 0;
  glBindFramebuffer(GL_FRAMEBUFFER, target_fbo);
  glViewport(0, 0, target.x, target.y);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (!camera) return;

  Light* sun = RenderSettings::Sun();
  shadows_ = sun && sun->shadow_strength > 0.0f && quality_ != ShadowQuality::Off;
  if (shadows_ && !shadow_map_) SetShadowQuality(quality_);  // the map is made at first use
  shadows_ = shadows_ && shadow_map_;
  const int fog = RenderSettings::fog ? static_cast<int>(RenderSettings::fog_mode) : 0;
  active_lit_ = Lit(!shadows_ ? 0 : quality_ == ShadowQuality::Low ? 1 : 2, fog >= 0 && fog < kFogModes ? fog : 0);
  shadows_ = shadows_ && active_lit_->taps > 0;
  if (shadows_) FitShadowBox(*camera, *sun);
  const glm::mat4 view_proj = camera->projectionMatrix() * camera->worldToCameraMatrix();
  const Frustum view = Frustum::FromMatrix(view_proj);
  const Frustum shadow_box = Frustum::FromMatrix(caster_crop_ * light_view_proj_);
  list_.Build(*scene, view, camera->transform().position(), shadows_ ? &shadow_box : nullptr, *meshes_,
              CoarseFocalPixels(quality_, *camera, target.y));
  meshes_->UploadInstances(list_.instances);
  stats_.renderers = list_.renderers;
  stats_.coarse = list_.coarse;

  if (shadows_) ShadowPass();
  glBindFramebuffer(GL_FRAMEBUFFER, target_fbo);
  glViewport(0, 0, target.x, target.y);
  MainPass(*camera, sun, view_proj);
  // Outlines keep their width on the screen.
  const float target_per_drawable = static_cast<float>(target.y) / static_cast<float>(drawable.y);
  if (!list_.outlines.empty()) OutlinePass(view_proj, target, pixels_per_point * target_per_drawable);
  glBindVertexArray(0);
  if (scaled) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, target.x, target.y, 0, 0, drawable.x, drawable.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawable.x, drawable.y);
  }
  meshes_->Collect();
}

// A box around the part of the view that gets shadows, turned to the sun. Its
// size depends only on the camera's lens and its centre moves in whole
// texels, so shadow edges stay still while the camera moves.
void GlRenderer::FitShadowBox(const Camera& camera, const Light& sun) {
  const glm::vec3 dir = glm::normalize(sun.direction());
  const float far = std::min(camera.far_clip, kShadowDistance);
  shadow_distance_ = far;
  const glm::mat4 lens =
      camera.orthographic
          ? glm::orthoLH_NO(-camera.orthographic_size * camera.aspect(), camera.orthographic_size * camera.aspect(),
                            -camera.orthographic_size, camera.orthographic_size, camera.near_clip, far)
          : glm::perspectiveLH_NO(glm::radians(camera.fov), camera.aspect(), camera.near_clip, far);
  const glm::mat4 inv = glm::inverse(lens * camera.worldToCameraMatrix());
  glm::vec3 corners[8];
  glm::vec3 center(0.0f);
  for (int i = 0; i < 8; ++i) {
    const glm::vec4 p = inv * glm::vec4(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f, 1.0f);
    corners[i] = glm::vec3(p) / p.w;
    center += corners[i] / 8.0f;
  }
  float radius = 0;
  for (const glm::vec3& c : corners) radius = std::max(radius, glm::length(c - center));
  radius = std::ceil(radius);

  const glm::vec3 up = UpFor(dir);
  const glm::mat4 turn = glm::lookAtLH(glm::vec3(0.0f), dir, up);
  const float texel = 2.0f * radius / static_cast<float>(shadow_map_size_);
  glm::vec3 local = glm::vec3(turn * glm::vec4(center, 1.0f));
  local.x = std::floor(local.x / texel) * texel;
  local.y = std::floor(local.y / texel) * texel;
  center = glm::vec3(glm::inverse(turn) * glm::vec4(local, 1.0f));

  const glm::vec3 eye = center - dir * (radius + kCasterReach);
  const glm::mat4 view = glm::lookAtLH(eye, center, up);
  const glm::mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + kCasterReach);
  light_view_proj_ = proj * view;
  shadow_texel_world_ = texel;

  // Every visible point that takes a shadow lies in the slice, so its lookups
  // land inside the slice's outline on the map, give or take the normal
  // offset and the filter's taps.
  glm::vec2 lo(1.0f), hi(-1.0f);
  for (const glm::vec3& c : corners) {
    const glm::vec2 p(light_view_proj_ * glm::vec4(c, 1.0f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  const float size = static_cast<float>(shadow_map_size_);
  const glm::vec2 first = glm::clamp(glm::floor((lo * 0.5f + 0.5f) * size) - kShadowRectMargin, 0.0f, size);
  const glm::vec2 last = glm::clamp(glm::ceil((hi * 0.5f + 0.5f) * size) + kShadowRectMargin, 0.0f, size);
  shadow_rect_ = glm::ivec4(first, last - first);
  // Maps the rectangle onto -1..1, so a frustum made from it culls casters
  // that could only draw outside it.
  const glm::vec2 ndc_lo = first / size * 2.0f - 1.0f, ndc_hi = last / size * 2.0f - 1.0f;
  const glm::vec2 scale = 2.0f / glm::max(ndc_hi - ndc_lo, glm::vec2(1e-6f));
  caster_crop_ = glm::mat4(1.0f);
  caster_crop_[0][0] = scale.x;
  caster_crop_[1][1] = scale.y;
  caster_crop_[3][0] = -(ndc_lo.x + ndc_hi.x) * 0.5f * scale.x;
  caster_crop_[3][1] = -(ndc_lo.y + ndc_hi.y) * 0.5f * scale.y;
}

void GlRenderer::ShadowPass() {
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
  glViewport(0, 0, shadow_map_size_, shadow_map_size_);
  // The whole map, not the rectangle: the software renderer clears a whole
  // buffer in one pass but draws a scissored clear as a quad.
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  glScissor(shadow_rect_.x, shadow_rect_.y, shadow_rect_.z, shadow_rect_.w);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  // The sides turned away from the sun cast: half the work, and lit faces
  // are never tested against themselves.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glCullFace(GL_FRONT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  depth_.Use();
  SetMat4(depth_.Uniform("u_view_proj"), light_view_proj_);
  for (const DrawBatch& b : list_.casters) Draw(b);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glCullFace(GL_BACK);
}

void GlRenderer::SetLitUniforms(GlProgram& p, const Camera& camera, const Light* sun, const glm::mat4& view_proj) {
  p.Use();
  SetMat4(p.Uniform("u_view_proj"), view_proj);
  SetMat4(p.Uniform("u_light_view_proj"), light_view_proj_);
  const glm::vec3 to_sun = sun ? -glm::normalize(sun->direction()) : glm::vec3(0.0f, 1.0f, 0.0f);
  SetVec3(p.Uniform("u_light_dir"), to_sun);
  SetVec3(p.Uniform("u_light_color"), sun ? glm::vec3(sun->color) * sun->intensity : glm::vec3(0.0f));
  glUniform1f(p.Uniform("u_shadow_strength"), shadows_ ? std::clamp(sun->shadow_strength, 0.0f, 1.0f) : 0.0f);
  glUniform1f(p.Uniform("u_normal_offset"), shadow_texel_world_ * 1.5f);
  glUniform1f(p.Uniform("u_shadow_distance"), shadow_distance_);
  const float texel = 1.0f / static_cast<float>(shadow_map_size_);
  glUniform2f(p.Uniform("u_shadow_texel"), texel, texel);
  glUniform1i(p.Uniform("u_shadow_map"), kShadowUnit);
  SetVec3(p.Uniform("u_ambient"), glm::vec3(RenderSettings::ambient_color) * RenderSettings::ambient_intensity);
  SetVec3(p.Uniform("u_camera_pos"), camera.transform().position());
  glUniform1f(p.Uniform("u_time"), static_cast<float>(Time::time()));
  SetVec3(p.Uniform("u_fog_color"), glm::vec3(RenderSettings::fog_color));
  SetVec3(p.Uniform("u_fog_params"), {RenderSettings::fog_density, RenderSettings::fog_start, RenderSettings::fog_end});
}

void GlRenderer::MainPass(const Camera& camera, const Light* sun, const glm::mat4& view_proj) {
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, shadow_map_);
  for (int v = kLitVariants - 1; v >= 0; --v) SetLitUniforms(active_lit_->programs[v], camera, sun, view_proj);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // meshes face the side from which they look clockwise
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  DrawBatches(list_.opaque, false);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  DrawBatches(list_.transparent, true);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void GlRenderer::DrawBatches(const std::vector<DrawBatch>& batches, bool blended) {
  GlProgram* program = &active_lit_->programs[0];
  program->Use();
  uint32_t current = UINT32_MAX;
  int receive = -1;
  for (const DrawBatch& b : batches) {
    if (b.material != current) {
      const Material& m = list_.materials[b.material];
      current = b.material;
      GlProgram* wanted =
          &active_lit_->programs[(m.blend_mode == BlendMode::Cutout ? kLitCutout : 0) | (m.sway > 0.0f ? kLitSway : 0)];
      if (wanted != program) {
        program = wanted;
        program->Use();
        receive = -1;
      }
      SetVec4(program->Uniform("u_color"), m.color);
      glUniform1i(program->Uniform("u_blend"), static_cast<int>(m.blend_mode));
      glUniform1f(program->Uniform("u_cutoff"), m.cutoff);
      glUniform1f(program->Uniform("u_sway"), m.sway);
      if (blended && m.blend_mode == BlendMode::Transparent) glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      else if (blended) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    const int r = b.receive_shadows && shadows_ ? 1 : 0;
    if (r != receive) glUniform1i(program->Uniform("u_receive_shadows"), receive = r);
    Draw(b);
    stats_.instances += b.count;
  }
}

// Each outlined object first marks its own pixels in the stencil, then the
// mesh pushed outwards is drawn only around them.
void GlRenderer::OutlinePass(const glm::mat4& view_proj, const glm::ivec2& drawable, float pixels_per_point) {
  glEnable(GL_STENCIL_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glStencilFunc(GL_ALWAYS, 1, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  depth_.Use();
  SetMat4(depth_.Uniform("u_view_proj"), view_proj);
  for (const DrawBatch& o : list_.outlines) Draw(o);

  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  outline_.Use();
  SetMat4(outline_.Uniform("u_view_proj"), view_proj);
  glUniform2f(outline_.Uniform("u_pixel"), 2.0f / static_cast<float>(drawable.x),
              2.0f / static_cast<float>(drawable.y));
  glUniform1f(outline_.Uniform("u_width"), kOutlineWidth * pixels_per_point);
  for (const DrawBatch& o : list_.outlines) {
    SetVec4(outline_.Uniform("u_color"), o.color);
    Draw(o);
  }
  glDisable(GL_BLEND);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_DEPTH_TEST);
}

void GlRenderer::Draw(const DrawBatch& b) {
  SubMesh range{0, static_cast<uint32_t>(b.mesh->index_count)};
  if (b.submesh >= 0) range = b.mesh->submeshes[static_cast<size_t>(b.submesh)];
  range.index_count = b.trim < range.index_count ? range.index_count - b.trim : 0;
  if (range.index_count == 0 || b.count == 0) return;
  meshes_->Bind(*b.mesh, b.first);
  glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(range.index_count), GL_UNSIGNED_INT,
                          reinterpret_cast<const void*>(static_cast<size_t>(range.index_start) * sizeof(uint32_t)),
                          static_cast<GLsizei>(b.count));
  ++stats_.draws;
}

std::vector<uint8_t> GlRenderer::ReadPixels(const glm::ivec2& size) const {
  const auto w = static_cast<size_t>(size.x), h = static_cast<size_t>(size.y);
  std::vector<uint8_t> rgba(w * h * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // OpenGL's rows start at the bottom.
  std::vector<uint8_t> rgb(w * h * 3);
  for (size_t y = 0; y < h; ++y)
    for (size_t x = 0; x < w; ++x)
      for (size_t c = 0; c < 3; ++c) rgb[(y * w + x) * 3 + c] = rgba[((h - 1 - y) * w + x) * 4 + c];
  return rgb;
}

}  // namespace hollowfen
