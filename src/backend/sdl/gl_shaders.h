#pragma once
// The renderer's GLSL, without the #version line (GlProgram adds it for
// OpenGL 3.3 core or OpenGL ES 3.0). Vertex inputs:
//   0 position, 1 normal, 2 uv, 3 colour, 4 outline normal (smoothed across
//   hard edges), 5-8 instance model matrix, 9-11 instance normal matrix.
namespace hollowfen::shaders {

extern const char* const kLitVertex;
extern const char* const kLitFragment;
// Depth only: the shadow map, and the stencil mask under an outline.
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
// The hover outline: the mesh pushed outwards a few pixels on screen.
extern const char* const kOutlineVertex;
extern const char* const kFlatFragment;
// The canvas: window points to the screen, a colour times an optional picture.
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace hollowfen::shaders
