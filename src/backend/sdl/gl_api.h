#pragma once
// The OpenGL entry points the renderer uses. The system's libGL exports every
// core function, so no loader is needed; only backend .cpp files include this.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
