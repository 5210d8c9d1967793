#pragma once
// Item icons drawn from their models: a template's meshes rendered once into
// a small picture with a clear background, looked at from the front and a
// little above, framed to fit. Only the meshes its content describes are
// drawn (components are read, never created on a scene object), so making an
// icon wakes no game rule.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "backend/sdl/gl_program.h"
#include "platform/render/material.h"

namespace hollowfen {

class GlMeshCache;
class Mesh;
class Template;
struct ObjectDesc;

class GlIconStudio {
 public:
  static constexpr int kIconSize = 256;

  GlIconStudio(GlMeshCache& meshes, bool gles);
  ~GlIconStudio();
  GlIconStudio(const GlIconStudio&) = delete;
  GlIconStudio& operator=(const GlIconStudio&) = delete;

  bool ready() const { return program_ready_; }
  const std::string& error() const { return error_; }
  // The icon's texture (rows from the bottom, as OpenGL renders them); 0 when
  // the template has nothing to draw.
  unsigned Icon(const Template& model);

 private:
  struct Part {
    std::shared_ptr<Mesh> mesh;
    std::vector<Material> materials;
    glm::mat4 model{1.0f};
  };
  static void Collect(const ObjectDesc& node, const glm::mat4& parent, std::vector<Part>& out, int depth);
  static void AddComponents(const ObjectDesc& node, const glm::mat4& world, std::vector<Part>& out);
  unsigned Render(const std::vector<Part>& parts);

  GlMeshCache& meshes_;
  GlProgram lit_;
  bool program_ready_ = false;
  std::string error_;
  unsigned fbo_ = 0;
  unsigned depth_ = 0;
  std::map<const Template*, unsigned> icons_;
};

}  // namespace hollowfen
