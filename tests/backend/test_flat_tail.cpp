// A sub-mesh ending in a flat face (a cone's or cylinder's base): the draw list
// leaves that face off the copies whose eye is clearly behind it, which culling
// would have dropped anyway, and only at the low setting with a perspective lens.
#include <gtest/gtest.h>

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "backend/sdl/draw_list.h"
#include "backend/sdl/flat_tail.h"
#include "backend/sdl/frustum.h"
#include "backend/sdl/host_mesh_source.h"
#include "platform/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "platform/scene.h"
#include "platform/transform.h"

using namespace hollowfen;

namespace {

TEST(FlatTailTest, TheBaseOfConesAndCylindersAndNothingOfRoundEnds) {
  struct Case {
    const char* what;
    Mesh mesh;
    uint32_t indices;  // of the tail
    glm::vec3 normal;
    float offset;
  };
  const Case cases[] = {
      {"cone", Primitives::Cone(0.5f, 2.0f, 8), 8 * 3, {0, -1, 0}, 1.0f},
      {"cylinder", Primitives::Cylinder(0.5f, 3.0f, 5), 5 * 3, {0, -1, 0}, 1.5f},
      {"sphere", Primitives::Sphere(0.5f, 12), 0, {}, 0},
      {"capsule", Primitives::Capsule(0.5f, 2.0f, 12), 0, {}, 0},
  };
  for (const Case& c : cases) {
    const FlatTail tail = FlatTailOf(c.mesh, c.mesh.GetSubMesh(0));
    EXPECT_EQ(tail.index_count, c.indices) << c.what;
    if (c.indices == 0) continue;
    EXPECT_NEAR(glm::distance(tail.normal, c.normal), 0.0f, 1e-5f) << c.what;
    EXPECT_NEAR(tail.offset, c.offset, 1e-5f) << c.what;
  }
  // A broken index past the vertices ends the run instead of reading past them.
  Mesh broken = Primitives::Cone(0.5f, 2.0f, 8);
  broken.triangles[broken.triangles.size() - 2] = 9999;
  EXPECT_EQ(FlatTailOf(broken, broken.GetSubMesh(0)).index_count, 0u);
}

TEST(FlatTailTest, CopiesSeenFromBehindTheirBaseLeaveItOff) {
  Scene scene("flat tails");
  struct Copy {
    const char* what;
    glm::vec3 at;
    glm::vec3 scale;
    bool trimmed_at_low;
  };
  // The eye at the origin looks along +z, a little down.
  const Copy copies[] = {
      {"below the eye: seen from above its base", {0, -5, 40}, {1, 1, 1}, true},
      {"above the eye: its base faces the eye", {3, 8, 40}, {1, 1, 1}, false},
      {"its base level with the eye", {-3, 1, 40}, {1, 1, 1}, false},
      {"mirrored: culling keeps the other side", {6, -5, 40}, {-1, 1, 1}, false},
  };
  for (const Copy& c : copies) {
    GameObject* g = scene.CreateObject(c.what);
    g->transform().SetPosition(c.at);
    g->transform().SetLocalScale(c.scale);
    auto* f = g->AddComponent<MeshFilter>();
    f->primitive = PrimitiveType::Cone;
    f->segments = 4;  // no coarse copy: the tail is the cone's own
    f->radius = 0.5f;
    f->height = 2.0f;
    g->AddComponent<MeshRenderer>();
  }
  auto* camera = scene.CreateObject("eye")->AddComponent<Camera>();
  const glm::mat4 view_proj = glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 100.0f) *
                              glm::lookAtLH(glm::vec3(0), glm::vec3(0, -0.1f, 1), glm::vec3(0, 1, 0));
  const Frustum sun = Frustum::FromMatrix(glm::orthoLH_NO(-50.0f, 50.0f, -50.0f, 50.0f, 0.0f, 100.0f) *
                                          glm::lookAtLH(glm::vec3(0, 50, 40), glm::vec3(0, 0, 40), glm::vec3(0, 0, 1)));
  HostMeshSource meshes;
  for (ShadowQuality quality : {ShadowQuality::Low, ShadowQuality::High}) {
    DrawList list;
    list.Build(scene, Frustum::FromMatrix(view_proj), glm::vec3(0), &sun, meshes,
               CoarseFocalPixels(quality, *camera, 720));
    size_t seen = 0;
    for (const DrawBatch& b : list.opaque)
      for (uint32_t i = 0; i < b.count; ++i) {
        const glm::vec3 at(list.instances[b.first + i].model[3]);
        for (const Copy& c : copies) {
          if (glm::distance(at, c.at) > 1e-4f) continue;
          ++seen;
          const bool want = c.trimmed_at_low && quality == ShadowQuality::Low;
          EXPECT_EQ(b.trim, want ? 4u * 3u : 0u) << c.what << (quality == ShadowQuality::Low ? ", low" : ", high");
        }
      }
    EXPECT_EQ(seen, std::size(copies));
    // The shadow pass culls the other way: its casters keep every face.
    size_t casters = 0;
    for (const DrawBatch& b : list.casters) {
      EXPECT_EQ(b.trim, 0u);
      casters += b.count;
    }
    EXPECT_EQ(casters, std::size(copies));
  }
}

}  // namespace
