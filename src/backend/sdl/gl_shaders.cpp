/*
 * Holds the GLSL as raw strings, to be joined into programs as vertex and fragment pairs: lit
 * surfaces, depth only, hover outline and canvas. Within a pair the `out` names of the vertex
 * stage must match the `in` names of the fragment stage, type and `flat` included. Costly features
 * sit behind defines (SWAY, SHADOW_TAPS, ALPHA_TEST, FOG_MODE, TEXTURED), so one string yields
 * several variants. SHADOW_TAPS changes the interface between the lit stages, so both must be
 * built with it or both without.
 */
#include "backend/sdl/gl_shaders.h"

namespace hollowfen::shaders {

const char* const kLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 3) in vec4 a_color;
layout(location = 5) in mat4 i_model;
layout(location = 9) in mat3 i_normal;

uniform mat4 u_view_proj;
uniform mat4 u_light_view_proj;
uniform vec3 u_light_dir;      // towards the sun
uniform float u_normal_offset; // world units, against shadow acne
uniform float u_sway;          // grass: sway per unit of height, 0 for everything else
uniform float u_time;          // seconds, for the wind

out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
#ifdef SHADOW_TAPS
out vec4 v_shadow;
#endif

void main() {
  vec4 world = i_model * vec4(a_position, 1.0);
  vec3 n = normalize(i_normal * a_normal);
  v_world = world.xyz;
  v_normal = n;
  v_color = a_color;
#ifdef SWAY
  // Only swaying materials get this variant: the software renderer would run
  // the sine for every vertex of everything else too.
  if (u_sway > 0.0) {
    // A gust rolls across the field: its phase follows the world position.
    float wave = sin(u_time * 1.7 + world.x * 0.6 + world.z * 0.45);
    world.xz += u_sway * max(a_position.y, 0.0) * vec2(wave, 0.6 * wave);
    v_color.rgb *= 1.0 + 0.12 * wave;
  }
#endif
#ifdef SHADOW_TAPS
  // Grazing surfaces need a larger push to stay out of their own shadow.
  float grazing = 1.0 - clamp(dot(n, u_light_dir), 0.0, 1.0);
  v_shadow = u_light_view_proj * vec4(world.xyz + n * u_normal_offset * (0.5 + grazing), 1.0);
#endif
  gl_Position = u_view_proj * world;
}
)";

// Shadow dims only the sun's term, and points outside the map count as lit. With a shadow distance
// of 40, shadows are at full strength up to 32, half at 36 and gone at 40. FogFactor is the share
// of surface colour left: linear fog from 10 to 50 gives 0.5 at 30, and the 1e-4 floor avoids
// dividing by zero when start equals end. Fog is mixed in before the premultiply, so a transparent
// surface's fog fades with its alpha too.
const char* const kLitFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
#ifdef SHADOW_TAPS
in vec4 v_shadow;
#endif

uniform vec4 u_color;
uniform int u_blend;           // 0 opaque, 1 cutout, 2 fade, 3 transparent
uniform float u_cutoff;
uniform vec3 u_light_dir;
uniform vec3 u_light_color;    // colour times intensity; black without a sun
uniform vec3 u_ambient;
#ifdef SHADOW_TAPS
uniform int u_receive_shadows;
uniform float u_shadow_strength;
uniform float u_shadow_distance;  // where the shadow map ends
uniform sampler2DShadow u_shadow_map;
uniform vec2 u_shadow_texel;
#endif
uniform vec3 u_camera_pos;
// FOG_MODE: 0 none, 1 linear, 2 exponential, 3 exponential squared. A define,
// not a uniform: the software renderer runs every branch of a uniform's if.
#ifndef FOG_MODE
#define FOG_MODE 0
#endif
uniform vec3 u_fog_color;
uniform vec3 u_fog_params;     // density, start, end

out vec4 o_color;

#ifdef SHADOW_TAPS
// Four bilinear comparisons around the point: a soft 4x4 texel footprint; the
// low setting takes one (a 2x2 footprint).
float Sunlit(vec4 s) {
  vec3 p = s.xyz / s.w * 0.5 + 0.5;
  if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
#if SHADOW_TAPS == 1
  return texture(u_shadow_map, p);
#else
  vec2 d = u_shadow_texel;
  float sum = texture(u_shadow_map, vec3(p.xy + vec2(-d.x, -d.y), p.z));
  sum += texture(u_shadow_map, vec3(p.xy + vec2(d.x, -d.y), p.z));
  sum += texture(u_shadow_map, vec3(p.xy + vec2(-d.x, d.y), p.z));
  sum += texture(u_shadow_map, vec3(p.xy + vec2(d.x, d.y), p.z));
  return sum * 0.25;
#endif
}
#endif

#if FOG_MODE != 0
float FogFactor(float distance) {
#if FOG_MODE == 1
  return clamp((u_fog_params.z - distance) / max(u_fog_params.z - u_fog_params.y, 1e-4), 0.0, 1.0);
#elif FOG_MODE == 2
  return exp(-u_fog_params.x * distance);
#else
  float k = u_fog_params.x * distance;
  return exp(-k * k);
#endif
}
#endif

void main() {
  vec4 albedo = u_color * v_color;
#ifdef ALPHA_TEST
  // Only cutout materials get this variant: a shader that may discard loses
  // the early depth test, which a forest's overdraw needs.
  if (albedo.a < u_cutoff) discard;
#endif
  vec3 n = normalize(v_normal);
  float ndl = max(dot(n, u_light_dir), 0.0);
  float dist = distance(v_world, u_camera_pos);
  float sunlit = 1.0;
#ifdef SHADOW_TAPS
  if (u_receive_shadows == 1 && ndl > 0.0) {
    // Fade out over the last fifth, so the map's end is no visible line.
    float reach = clamp((u_shadow_distance - dist) / (0.2 * u_shadow_distance), 0.0, 1.0);
    sunlit = mix(1.0, Sunlit(v_shadow), u_shadow_strength * reach);
  }
#endif
  // A little sky from above so faces turned from the sun keep their shape.
  vec3 ambient = u_ambient * (0.75 + 0.25 * n.y);
  vec3 rgb = albedo.rgb * (ambient + u_light_color * (ndl * sunlit));
#if FOG_MODE != 0
  rgb = mix(u_fog_color, rgb, FogFactor(dist));
#endif
  float alpha = u_blend >= 2 ? albedo.a : 1.0;
  // Transparent blends premultiplied; fade blends the whole surface away.
  if (u_blend == 3) rgb *= alpha;
  o_color = vec4(rgb, alpha);
}
)";

// Applies the matrices in the same order as the lit and outline shaders, but without sway, so a
// swaying mesh is drawn here in its resting shape.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 5) in mat4 i_model;

uniform mat4 u_view_proj;

void main() {
  gl_Position = u_view_proj * (i_model * vec4(a_position, 1.0));
}
)";

// The colour is a constant, as depth and stencil are what count. White still lands in any colour
// buffer that is attached with colour writes on.
const char* const kDepthFragment = R"(
out vec4 o_color;

void main() {
  o_color = vec4(1.0);
}
)";

const char* const kOutlineVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 4) in vec3 a_outline;
layout(location = 5) in mat4 i_model;
layout(location = 9) in mat3 i_normal;

uniform mat4 u_view_proj;
uniform vec2 u_pixel;   // one pixel in normalised device units
uniform float u_width;  // pixels

void main() {
  vec4 clip = u_view_proj * (i_model * vec4(a_position, 1.0));
  vec4 towards = u_view_proj * vec4(normalize(i_normal * a_outline), 0.0);
  float len = length(towards.xy);
  vec2 dir = len > 1e-6 ? towards.xy / len : vec2(0.0);
  clip.xy += dir * u_pixel * u_width * clip.w;
  gl_Position = clip;
}
)";

// Reads no varyings, so it fits a vertex stage that only sets gl_Position. Alpha goes out as
// given, not premultiplied.
const char* const kFlatFragment = R"(
uniform vec4 u_color;
out vec4 o_color;

void main() {
  o_color = u_color;
}
)";

// On an 800 by 600 screen (0, 0) maps to (-1, 1), the top left, and (800, 600) to (1, -1).
// u_screen must not be zero in either axis. Depth is constant, so overlap is decided by draw
// order.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 a_position;  // window points, top-left origin, y down
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;

uniform vec2 u_screen;  // window size in points
uniform int u_flip_v;   // pictures rendered by OpenGL have their rows from the bottom

out vec2 v_uv;
// Flat: one colour per command, so nothing is interpolated between vertices.
flat out vec4 v_color;

void main() {
  v_uv = u_flip_v == 1 ? vec2(a_uv.x, 1.0 - a_uv.y) : a_uv;
  v_color = a_color;
  gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

// The output is not premultiplied, so it needs source-alpha blending. A white picture takes on the
// vertex colour exactly, which is how texts get theirs.
const char* const kUiFragment = R"(
in vec2 v_uv;
flat in vec4 v_color;

#ifdef TEXTURED
uniform sampler2D u_texture;
#endif

out vec4 o_color;

// Plain colour has its own variant: the software renderer would read the
// texture for every pixel behind a uniform's if.
void main() {
#ifdef TEXTURED
  o_color = v_color * texture(u_texture, v_uv);
#else
  o_color = v_color;
#endif
}
)";

}  // namespace hollowfen::shaders
