// The frame's draw list: copies of one mesh with one material share a batch,
// batches go front to back within a queue and blended ones back to front,
// what neither the view nor the sun's box holds is left out, and alternating
// materials keep their own batches (the list remembers recent materials).
// At the low setting far copies of round primitives take coarse meshes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "backend/sdl/draw_list.h"
#include "backend/sdl/frustum.h"
#include "backend/sdl/host_mesh_source.h"
#include "platform/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene.h"
#include "platform/transform.h"

using namespace hollowfen;

namespace {

class DrawListTest : public ::testing::Test {
 protected:
  MeshRenderer* Add(PrimitiveType shape, const glm::vec3& at, const glm::vec4& color,
                    BlendMode blend = BlendMode::Opaque) {
    GameObject* g = scene.CreateObject("thing");
    g->transform().SetPosition(at);
    g->AddComponent<MeshFilter>()->primitive = shape;
    auto* r = g->AddComponent<MeshRenderer>();
    r->material().color = color;
    r->material().blend_mode = blend;
    return r;
  }
  // Looking down +z from the origin, 100 units deep.
  void Build(const Frustum* sun = nullptr, float focal_pixels = 0) {
    const glm::mat4 view_proj = glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 100.0f) *
                                glm::lookAtLH(glm::vec3(0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
    list.Build(scene, Frustum::FromMatrix(view_proj), glm::vec3(0), sun, meshes, focal_pixels);
  }
  // The z of each instance a batch draws.
  std::vector<float> Depths(const DrawBatch& b) const {
    std::vector<float> z;
    for (uint32_t i = 0; i < b.count; ++i) z.push_back(list.instances[b.first + i].model[3].z);
    return z;
  }

  Scene scene{"draw list"};
  HostMeshSource meshes;
  DrawList list;
  const glm::vec4 red{1, 0, 0, 1}, green{0, 1, 0, 1};
};

TEST_F(DrawListTest, CopiesShareOneBatchFrontToBackAndMaterialsKeepTheirOwn) {
  // Alternating materials in the list's order, and copies out of depth order.
  for (float z : {30.0f, 10.0f, 20.0f}) {
    Add(PrimitiveType::Box, {0, 0, z}, red);
    Add(PrimitiveType::Box, {2, 0, z}, green);
  }
  Add(PrimitiveType::Sphere, {0, 0, 5}, red);
  Build();
  ASSERT_EQ(list.opaque.size(), 3u);
  EXPECT_EQ(list.materials.size(), 2u);
  // The sphere is nearest, then the two box batches whose nearest copy is at 10.
  EXPECT_EQ(list.opaque[0].count, 1u);
  for (int i = 1; i < 3; ++i) {
    const DrawBatch& b = list.opaque[i];
    EXPECT_EQ(Depths(b), (std::vector<float>{10, 20, 30})) << "batch " << i;
    for (uint32_t k = 0; k < b.count; ++k) {
      const float x = list.instances[b.first + k].model[3].x;
      EXPECT_EQ(list.materials[b.material].color, x == 0 ? red : green) << "batch " << i << " copy " << k;
    }
  }
  EXPECT_EQ(list.materials[list.opaque[0].material].color, red);
}

TEST_F(DrawListTest, BlendedGoBackToFrontAndTheUnseenAreLeftOut) {
  Add(PrimitiveType::Box, {0, 0, 10}, glm::vec4(1, 1, 1, 0.5f), BlendMode::Fade);
  Add(PrimitiveType::Box, {0, 0, 40}, glm::vec4(1, 1, 1, 0.5f), BlendMode::Fade);
  Add(PrimitiveType::Box, {0, 0, 20}, glm::vec4(1, 1, 1, 0.5f), BlendMode::Fade);
  Add(PrimitiveType::Box, {0, 0, -10}, red);  // behind the camera
  Add(PrimitiveType::Box, {0, 0, 150}, red);  // past the far plane
  Build();
  EXPECT_TRUE(list.opaque.empty());
  std::vector<float> z;
  for (const DrawBatch& b : list.transparent)
    for (float d : Depths(b)) z.push_back(d);
  EXPECT_EQ(z, (std::vector<float>{40, 20, 10}));
  EXPECT_EQ(list.renderers, 5u);
}

TEST_F(DrawListTest, CastersAreThoseInTheSunsBoxSeenOrNot) {
  Add(PrimitiveType::Box, {0, 0, 10}, red);  // seen, in the box
  Add(PrimitiveType::Box, {0, 0, -5}, red);  // unseen, in the box: its shadow may fall in view
  Add(PrimitiveType::Box, {0, 0, 60}, red);  // seen, outside the box
  MeshRenderer* no_cast = Add(PrimitiveType::Box, {1, 0, 10}, red);
  no_cast->cast_shadows = false;
  // A box from -20 to 20 along z around the origin, seen from above.
  const Frustum sun = Frustum::FromMatrix(glm::orthoLH_NO(-20.0f, 20.0f, -20.0f, 20.0f, 0.0f, 100.0f) *
                                          glm::lookAtLH(glm::vec3(0, 50, 0), glm::vec3(0), glm::vec3(0, 0, 1)));
  Build(&sun);
  std::vector<float> z;
  for (const DrawBatch& b : list.casters)
    for (float d : Depths(b)) z.push_back(d);
  std::sort(z.begin(), z.end());
  EXPECT_EQ(z, (std::vector<float>{-5, 10}));
  size_t seen = 0;
  for (const DrawBatch& b : list.opaque) seen += b.count;
  EXPECT_EQ(seen, 3u);
  Build();  // no sun: no casters
  EXPECT_TRUE(list.casters.empty());
}

TEST_F(DrawListTest, FarCopiesAtTheLowSettingTakeTheCoarseMeshInViewAndInShadow) {
  // Half-unit cones and spheres along the view (a bush's size), at 1280x720.
  struct Copy {
    PrimitiveType shape;
    int segments;
    float z;
    bool coarse_at_low;
  };
  const Copy copies[] = {
      {PrimitiveType::Cone, 8, 10, false},      // by the player
      {PrimitiveType::Cone, 8, 34, false},      // farther, but still big enough to show its facets
      {PrimitiveType::Cone, 8, 90, true},       // far: a few pixels wide
      {PrimitiveType::Sphere, 16, 89, true},    // far
      {PrimitiveType::Cone, 4, 91, false},      // already as coarse as it gets
      {PrimitiveType::Sphere, 6, 92, false},    // fewer rings would make a spinning top
      {PrimitiveType::Box, 16, 93, false},      // no segments to drop
      {PrimitiveType::Cylinder, 22, 94, true},  // far, and a different shape from the cone
  };
  std::vector<MeshFilter*> filters;
  for (const Copy& c : copies) {
    MeshRenderer* r = Add(c.shape, {0, 0, c.z}, red);
    auto* f = r->gameObject().GetComponent<MeshFilter>();
    f->segments = c.segments;
    f->radius = 0.5f;
    f->height = 1.0f;
    filters.push_back(f);
  }
  GameObject* eye = scene.CreateObject("eye");
  auto* camera = eye->AddComponent<Camera>();
  auto* flat = scene.CreateObject("flat eye")->AddComponent<Camera>();
  flat->orthographic = true;
  const Frustum sun = Frustum::FromMatrix(glm::orthoLH_NO(-100.0f, 100.0f, -100.0f, 100.0f, 0.0f, 100.0f) *
                                          glm::lookAtLH(glm::vec3(0, 50, 0), glm::vec3(0), glm::vec3(0, 0, 1)));
  struct Setting {
    const char* what;
    ShadowQuality quality;
    const Camera* camera;
    int height;
  };
  const Setting settings[] = {{"low", ShadowQuality::Low, camera, 720},
                              {"high", ShadowQuality::High, camera, 720},
                              {"off", ShadowQuality::Off, camera, 720},
                              {"low, orthographic lens", ShadowQuality::Low, flat, 720}};
  for (const Setting& setting : settings) {
    const bool low = setting.quality == ShadowQuality::Low && !setting.camera->orthographic;
    Build(&sun, CoarseFocalPixels(setting.quality, *setting.camera, setting.height));
    // Each copy's index count in the main pass and in the shadow pass, by its z.
    for (const auto* batches : {&list.opaque, &list.casters}) {
      size_t found = 0;
      for (const DrawBatch& b : *batches)
        for (float z : Depths(b))
          for (size_t i = 0; i < std::size(copies); ++i) {
            if (copies[i].z != z) continue;
            ++found;
            const auto& want = copies[i].coarse_at_low && low ? filters[i]->coarseMesh() : filters[i]->mesh();
            ASSERT_NE(want, nullptr);
            EXPECT_EQ(b.mesh->index_count, want->triangles.size())
                << setting.what << (batches == &list.casters ? ", shadow" : ", view") << ", copy at " << z;
          }
      EXPECT_EQ(found, std::size(copies)) << setting.what;
    }
  }
  // More pixels show the same copies bigger: at 2560 rows none is small enough.
  Build(&sun, CoarseFocalPixels(ShadowQuality::Low, *camera, 2560));
  EXPECT_EQ(list.coarse, 0u);
}

}  // namespace
