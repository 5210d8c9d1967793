/*
 * Compiles a vertex and a fragment body behind a common prefix, links them into one program and
 * remembers uniform locations by name. Build has to succeed before Use or Uniform can serve a
 * draw.
 */
#include "backend/sdl/gl_program.h"

#include <vector>

#include "backend/sdl/gl_api.h"

namespace hollowfen {

namespace {

std::string InfoLog(GLuint object, bool is_program) {
  GLint length = 0;
  if (is_program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // At least one zeroed char, so an empty log still reads as an empty string.
  std::vector<char> text(static_cast<size_t>(std::max(length, 1)), '\0');
  if (is_program) glGetProgramInfoLog(object, length, nullptr, text.data());
  else glGetShaderInfoLog(object, length, nullptr, text.data());
  return text.data();
}

// Returns 0 on failure, with the stage and log in `error`; otherwise the caller must delete the
// shader.
GLuint Compile(GLenum stage, const std::string& source, std::string* error) {
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  *error = (stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + InfoLog(shader, false);
  glDeleteShader(shader);
  return 0;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

std::string GlProgram::Prefix(bool gles) {
  if (!gles) return "#version 330 core\n";
  return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
}

bool GlProgram::Build(const std::string& name, const char* vertex_body, const char* fragment_body, bool gles,
                      std::string* error, const std::string& defines) {
  // GLSL wants #version ahead of everything else, so the defines follow the prefix.
  const std::string prefix = Prefix(gles) + defines;
  GLuint vs = Compile(GL_VERTEX_SHADER, prefix + vertex_body, error);
  if (!vs) {
    *error = name + " " + *error;
    return false;
  }
  GLuint fs = Compile(GL_FRAGMENT_SHADER, prefix + fragment_body, error);
  if (!fs) {
    glDeleteShader(vs);
    *error = name + " " + *error;
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // Attached shaders are only marked for deletion here and go when the program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (ok) return true;
  *error = name + " link: " + InfoLog(id_, true);
  glDeleteProgram(id_);
  // Zero keeps the destructor from deleting the program again.
  id_ = 0;
  return false;
}

void GlProgram::Use() const { glUseProgram(id_); }

int GlProgram::Uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  const int location = glGetUniformLocation(id_, name);
  // A location of -1 is stored too, so an absent uniform is looked up in the driver just once.
  uniforms_.emplace(name, location);
  return location;
}

}  // namespace hollowfen
