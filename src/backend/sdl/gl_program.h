#pragma once
// One linked shader program. Sources are written once for both OpenGL 3.3
// core and OpenGL ES 3.0: only the #version line and the precision lines
// differ, and Build puts them in front.
#include <string>
#include <unordered_map>

namespace hollowfen {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // False, with the compiler's or linker's words in `error`.
  // `defines` go after the version line ("#define ALPHA_TEST 1\n").
  bool Build(const std::string& name, const char* vertex_body, const char* fragment_body, bool gles, std::string* error,
             const std::string& defines = "");
  void Use() const;
  // -1 for a uniform the program does not have (the driver dropped it).
  int Uniform(const char* name);
  unsigned id() const { return id_; }

  static std::string Prefix(bool gles);

 private:
  unsigned id_ = 0;
  std::unordered_map<std::string, int> uniforms_;
};

}  // namespace hollowfen
