/*
 * Turns a template's description into a small picture and caches the texture by the template's
 * address. A request walks the description tree, gathering a mesh, its materials and a matrix from
 * nodes that describe both a filter and a renderer. The parts are then framed by an orthographic
 * lens, drawn into a fresh texture through a framebuffer and depth buffer that the icons share,
 * and read back as input for the mipmaps. The OpenGL context must be current from construction to
 * destruction.
 */
#include "backend/sdl/gl_icon_studio.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "backend/sdl/gl_api.h"
#include "backend/sdl/gl_mesh_cache.h"
#include "backend/sdl/gl_mipmaps.h"
#include "backend/sdl/gl_shaders.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/template.h"

namespace hollowfen {

namespace {

constexpr int kMaxDepth = 16;     // templates placing templates
constexpr float kMargin = 1.08f;  // room around the model

// Scale applies first, then rotation, then translation, so a node's position is not affected by
// its own scale.
glm::mat4 LocalMatrix(const ObjectDesc& node) {
  return glm::translate(glm::mat4(1.0f), node.position) * glm::mat4_cast(node.rotation) *
         glm::scale(glm::mat4(1.0f), node.scale);
}

// A component of the described type with the described fields, off any scene.
template <typename T> std::unique_ptr<T> Described(const ComponentDesc& desc) {
  auto c = std::make_unique<T>();
  for (const auto& [field, value] : desc.fields) field->apply(static_cast<Component*>(c.get()), value, nullptr);
  return c;
}

}  // namespace

// A failed shader build leaves its message in error_ and the studio usable: Icon then returns 0.
// One depth buffer is enough because icons share one size and are drawn one at a time.
GlIconStudio::GlIconStudio(GlMeshCache& meshes, bool gles) : meshes_(meshes) {
  program_ready_ = lit_.Build("icon", shaders::kLitVertex, shaders::kLitFragment, gles, &error_);
  glGenFramebuffers(1, &fbo_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kIconSize, kIconSize);
}

// Texture ids handed out by Icon die here. Cached zeros do no harm, since glDeleteTextures ignores
// them.
GlIconStudio::~GlIconStudio() {
  for (auto& [model, texture] : icons_) glDeleteTextures(1, &texture);
  glDeleteRenderbuffers(1, &depth_);
  glDeleteFramebuffers(1, &fbo_);
}

unsigned GlIconStudio::Icon(const Template& model) {
  auto it = icons_.find(&model);
  if (it != icons_.end()) return it->second;
  std::vector<Part> parts;
  Collect(model.root, glm::mat4(1.0f), parts, 0);
  const unsigned texture = program_ready_ && !parts.empty() ? Render(parts) : 0;
  // A 0 is cached too, so an empty template is not walked again; a later change to a template does
  // not redraw its icon.
  icons_[&model] = texture;
  return texture;
}

void GlIconStudio::Collect(const ObjectDesc& node, const glm::mat4& parent, std::vector<Part>& out, int depth) {
  if (!node.active || depth > kMaxDepth) return;
  // The root's own place does not matter: the icon is framed around the result.
  const glm::mat4 world = depth == 0 ? glm::mat4(1.0f) : parent * LocalMatrix(node);
  // A placed template's root takes this node's matrix in place of its own position, rotation and
  // scale. The node's own components and children are then added on top, in the same space.
  if (node.instance_of) {
    const ObjectDesc& root = node.instance_of->root;
    AddComponents(root, world, out);
    for (const ObjectDesc& child : root.children) Collect(child, world, out, depth + 1);
  }
  AddComponents(node, world, out);
  for (const ObjectDesc& child : node.children) Collect(child, world, out, depth + 1);
}

void GlIconStudio::AddComponents(const ObjectDesc& node, const glm::mat4& world, std::vector<Part>& out) {
  const ComponentDesc* filter = nullptr;
  const ComponentDesc* renderer = nullptr;
  for (const ComponentDesc& c : node.components) {
    if (!c.enabled || !c.type) continue;
    if (c.type->IsA(MeshFilter::StaticType())) filter = &c;
    if (c.type->IsA(MeshRenderer::StaticType())) renderer = &c;
  }
  if (!filter || !renderer) return;
  // These temporary components exist just to read the described fields and are gone on return; the
  // part's shared pointer keeps the mesh alive.
  auto f = Described<MeshFilter>(*filter);
  auto r = Described<MeshRenderer>(*renderer);
  if (!f->mesh()) return;
  out.push_back({f->mesh(), r->materials, world});
}

// Needs at least one part, which Icon checks: the box starts from the first part so that the
// origin is not drawn into it.
unsigned GlIconStudio::Render(const std::vector<Part>& parts) {
  Bounds box = parts.front().mesh->bounds.Transformed(parts.front().model);
  for (const Part& p : parts) box.Encapsulate(p.mesh->bounds.Transformed(p.model));
  // An orthographic lens fitted to the box as the camera sees it, so long and
  // flat models fill the picture as well as round ones.
  const float reach = std::max(glm::length(box.extents), 1e-3f);
  const glm::vec3 eye = box.center + glm::normalize(glm::vec3(0.0f, 0.45f, 1.0f)) * reach * 3.0f;
  const glm::mat4 view = glm::lookAtLH(eye, box.center, glm::vec3(0.0f, 1.0f, 0.0f));
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the signs: i = 5 gives (1, -1, 1).
    const glm::vec3 corner = box.center + box.extents * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    const glm::vec2 p(view * glm::vec4(corner, 1.0f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  const glm::vec2 mid = (lo + hi) * 0.5f;
  // The longer side sets both axes, so nothing is stretched: a view 2 wide and 1 high gives half =
  // 1.08.
  const float half = std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f * kMargin;
  // The eye is 3 reaches from the centre and the box extends at most 1 reach from it, so depths
  // from 2 to 4 reaches fit well between the planes at 0.5 and 5.5.
  const glm::mat4 view_proj =
      glm::orthoLH_NO(mid.x - half, mid.x + half, mid.y - half, mid.y + half, reach * 0.5f, reach * 5.5f) * view;

  unsigned texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kIconSize, kIconSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  const GLenum color = GL_COLOR_ATTACHMENT0;
  glDrawBuffers(1, &color);
  glViewport(0, 0, kIconSize, kIconSize);
  // Zero alpha keeps the background clear wherever no mesh is drawn.
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Front faces are clockwise, in keeping with the left-handed view. The function does not restore
  // this state or the viewport afterwards.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);

  lit_.Use();
  glUniformMatrix4fv(lit_.Uniform("u_view_proj"), 1, GL_FALSE, glm::value_ptr(view_proj));
  glUniform3fv(lit_.Uniform("u_light_dir"), 1, glm::value_ptr(glm::normalize(glm::vec3(-0.4f, 0.8f, 0.6f))));
  glUniform3f(lit_.Uniform("u_light_color"), 0.75f, 0.75f, 0.72f);
  glUniform3f(lit_.Uniform("u_ambient"), 0.5f, 0.5f, 0.55f);
  glUniform1i(lit_.Uniform("u_receive_shadows"), 0);
  glUniform3fv(lit_.Uniform("u_camera_pos"), 1, glm::value_ptr(eye));
  glUniform1i(lit_.Uniform("u_blend"), 0);

  std::vector<InstanceData> instances;
  // The inverse transpose keeps normals perpendicular to unevenly scaled surfaces: a scale of (2,
  // 1, 1) multiplies a normal's x by 0.5.
  for (const Part& p : parts) instances.push_back({p.model, glm::transpose(glm::inverse(glm::mat3(p.model)))});
  meshes_.UploadInstances(instances);
  for (size_t i = 0; i < parts.size(); ++i) {
    const GpuMesh* gpu = meshes_.Get(parts[i].mesh);
    // A skipped part still holds its place in the instance buffer, so i goes on matching the right
    // matrix.
    if (!gpu) continue;
    meshes_.Bind(*gpu, static_cast<uint32_t>(i));
    for (size_t s = 0; s < gpu->submeshes.size(); ++s) {
      const auto& slots = parts[i].materials;
      // Sub-meshes beyond the last slot reuse it: with two materials, the third sub-mesh takes
      // slot 1. Without materials a default one serves.
      const Material m = slots.empty() ? Material{} : slots[std::min(s, slots.size() - 1)];
      glUniform4fv(lit_.Uniform("u_color"), 1, glm::value_ptr(m.color));
      const SubMesh range = gpu->submeshes[s];
      // The offset is in bytes and an index takes 4, so index_start 36 becomes 144.
      glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(range.index_count), GL_UNSIGNED_INT,
                              reinterpret_cast<const void*>(static_cast<size_t>(range.index_start) * 4), 1);
    }
  }
  glBindVertexArray(0);
  std::vector<uint8_t> pixels(static_cast<size_t>(kIconSize) * kIconSize * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Reading back waits for the drawing to finish, a cost paid once per template thanks to the
  // cache.
  glReadPixels(0, 0, kIconSize, kIconSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // UploadMipmaps is given no texture id, so the icon must be the bound texture when it is called.
  glBindTexture(GL_TEXTURE_2D, texture);
  UploadMipmaps(pixels, kIconSize, kIconSize);
  return texture;
}

}  // namespace hollowfen
