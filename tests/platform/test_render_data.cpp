// Render data: primitive meshes are well formed, boxes and rays behave, and
// the camera's screen conversions agree with each other and with its pose.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/bounds.h"
#include "platform/input/input.h"
#include "platform/mathf.h"
#include "platform/ray.h"
#include "platform/reflection.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "platform/render/render_settings.h"
#include "platform/scene.h"
#include "platform/time.h"

using namespace hollowfen;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Each axis is checked on its own, so a failure shows which coordinate is off and by how much. The
// checks are non-fatal: the calling test carries on, and `what` tells apart several calls made in
// one test.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tol, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Signed volume by the divergence theorem: positive only when every face
// turns outward, and near the solid's volume only when no face is missing.
float SignedVolume(const Mesh& m) {
  double v = 0;
  for (size_t i = 0; i < m.triangles.size(); i += 3) {
    const glm::vec3 a = m.vertices[m.triangles[i]], b = m.vertices[m.triangles[i + 1]],
                    c = m.vertices[m.triangles[i + 2]];
    // Each triangle forms a tetrahedron with the origin, and this is its signed volume. Parts
    // lying outside a closed solid cancel between near and far faces, so the origin need not be
    // inside. Swapping two indices of a triangle flips the sign of its term. The sum is kept in
    // double so that many small terms do not lose precision. The loop reads three indices at a
    // time, so the count must be a multiple of three.
    v += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return static_cast<float>(v);
}

// One row of the table that the well-formedness test runs through. The ratio is a lower limit on
// measured over ideal volume: a sphere of radius 0.5 has volume 0.5236, so with 0.9 any mesh from
// about 0.471 upward passes.
struct Shape {
  std::string name;
  Mesh mesh;
  glm::vec3 size;          // expected bounds size (centred at the origin)
  float volume;            // of the ideal solid; 0 for the open plane
  float min_volume_ratio;  // faceted shapes hold a little less
};

std::vector<Shape> Shapes() {
  const float r = 0.5f, h = 2.0f;
  // A multiple of four lets a ring have vertices at both ends of the x and z axes, which the
  // full-diameter bounds below rely on. With an odd count no vertex has an opposite one, and the
  // ring would measure less than its diameter.
  const int seg = 16;
  // A prism over a regular polygon of `seg` sides holds this much per height.
  const float polygon = 0.5f * seg * r * r * std::sin(2.0f * kPi / seg);
  // Cylinder and cone are compared with the faceted solid rather than the round one, so their
  // ratio can be held close to 1. With 16 sides the polygon area is 2 * sin(22.5 deg) = 0.765
  // against 0.785 for the circle, giving 1.531 for the cylinder and 0.255 for the cone. Sphere and
  // capsules are compared with the curved ideal and get the looser 0.9.
  return {
      {"box", Primitives::Box({1, 2, 3}), {1, 2, 3}, 6.0f, 0.9999f},
      {"sphere", Primitives::Sphere(r, seg), {1, 1, 1}, 4.0f / 3.0f * kPi * r * r * r, 0.9f},
      {"cylinder", Primitives::Cylinder(r, h, seg), {1, 2, 1}, polygon * h, 0.9999f},
      {"cone", Primitives::Cone(r, 1.0f, seg), {1, 1, 1}, polygon / 3.0f, 0.9999f},
      {"capsule",
       Primitives::Capsule(r, h, seg),
       {1, 2, 1},
       kPi * r * r * (h - 2 * r) + 4.0f / 3.0f * kPi * r * r * r,
       0.9f},
      {"capsule as sphere", Primitives::Capsule(r, 2 * r, seg), {1, 1, 1}, 4.0f / 3.0f * kPi * r * r * r, 0.9f},
      {"plane", Primitives::Plane({4, 6}), {4, 0, 6}, 0.0f, 0.0f},
      {"disc", Primitives::Disc(2.0f, seg), {4, 0, 4}, 0.0f, 0.0f},
  };
}

TEST(Primitives, AreWellFormed) {
  for (const Shape& s : Shapes()) {
    const Mesh& m = s.mesh;
    const size_t n = m.vertices.size();
    SCOPED_TRACE(s.name);
    // The size and index checks are fatal because the loops below index by them: going on with an
    // empty mesh or an index past the end would read out of range instead of reporting a failure.
    ASSERT_GT(n, 0u);
    EXPECT_EQ(m.normals.size(), n);
    EXPECT_EQ(m.uv.size(), n);
    EXPECT_EQ(m.colors.size(), n);
    EXPECT_EQ(m.tangents.size(), n);
    ASSERT_EQ(m.triangles.size() % 3, 0u);
    ASSERT_GT(m.triangleCount(), 0u);
    for (uint32_t idx : m.triangles) ASSERT_LT(idx, n);
    for (size_t v = 0; v < n; ++v) {
      EXPECT_NEAR(glm::length(m.normals[v]), 1.0f, 1e-5f);
      EXPECT_EQ(m.colors[v], glm::vec4(1.0f));
      EXPECT_NEAR(glm::length(glm::vec3(m.tangents[v])), 1.0f, 1e-5f);
      // A tangent must lie in the surface, at right angles to its normal. Only xyz takes part
      // here; w is a sign used when the bitangent is built.
      EXPECT_NEAR(glm::dot(glm::vec3(m.tangents[v]), m.normals[v]), 0.0f, 1e-5f);
      EXPECT_TRUE(m.uv[v].x >= 0 && m.uv[v].x <= 1 && m.uv[v].y >= 0 && m.uv[v].y <= 1);
    }
    // Each face turns the way its vertex normals say, and has an area.
    for (size_t i = 0; i < m.triangles.size(); i += 3) {
      const uint32_t a = m.triangles[i], b = m.triangles[i + 1], c = m.triangles[i + 2];
      const glm::vec3 face = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
      // The cross product is as long as twice the triangle's area, so this rejects slivers and
      // triangles with two corners in the same place. Such a face has no usable direction for the
      // next check.
      ASSERT_GT(glm::length(face), 1e-7f) << "degenerate triangle " << i / 3;
      // Only the sign matters, so the three normals are summed without normalising. On smooth
      // shapes the vertex normals lean away from the flat face but still point to the same side of
      // it.
      ASSERT_GT(glm::dot(face, m.normals[a] + m.normals[b] + m.normals[c]), 0.0f) << "triangle " << i / 3;
    }
    ExpectNear(m.bounds.center, glm::vec3(0.0f), 1e-5f, "bounds centre");
    ExpectNear(m.bounds.size(), s.size, 1e-5f, "bounds size");
    // The open plane and disc carry volume 0 and are skipped, which also avoids dividing by zero.
    if (s.volume > 0) {
      const float ratio = SignedVolume(m) / s.volume;
      EXPECT_GE(ratio, s.min_volume_ratio);
      // Facets with their corners on a curved surface can only lose volume, so the upper limit
      // leaves room for rounding alone. A ratio clearly above 1 would point to doubled faces or a
      // wrong size.
      EXPECT_LE(ratio, 1.0f + 1e-4f);
    }
  }
}

TEST(Primitives, BoxFacesAreFlatAndPlaneFacesUp) {
  Mesh box = Primitives::Box();
  // Six faces with four corners of their own make 24 vertices, and two triangles per face make 12.
  // Sharing corners between faces would give 8 vertices, and their normals could no longer be
  // flat.
  EXPECT_EQ(box.vertexCount(), 24u);
  EXPECT_EQ(box.triangleCount(), 12u);
  // Recomputing gives the same hard-edged normals: faces share no vertices.
  const auto normals = box.normals;
  box.RecalculateNormals();
  for (size_t i = 0; i < normals.size(); ++i) ExpectNear(box.normals[i], normals[i], 1e-6f, "normal");

  const Mesh plane = Primitives::Plane({2, 2});
  for (const glm::vec3& n : plane.normals) EXPECT_EQ(n, glm::vec3(0, 1, 0));
  for (const glm::vec3& n : Primitives::Disc(1.0f, 9).normals) EXPECT_EQ(n, glm::vec3(0, 1, 0));
  // Tangent runs along +u (x); with its sign, cross(n, t) runs along +v (z).
  for (const glm::vec4& t : plane.tangents) {
    ExpectNear(glm::vec3(t), {1, 0, 0}, 1e-6f, "tangent");
    // The sign in w is needed here: cross((0,1,0), (1,0,0)) is (0,0,-1), so w has to be -1 for the
    // bitangent to come out along +z.
    ExpectNear(glm::cross(glm::vec3(0, 1, 0), glm::vec3(t)) * t.w, {0, 0, 1}, 1e-6f, "bitangent");
  }
}

TEST(Primitives, RoundShapesHonourSegments) {
  // Cylinder: the side ring holds segments + 1 vertices (the uv seam).
  const Mesh low = Primitives::Cylinder(1, 1, 3), high = Primitives::Cylinder(1, 1, 32);
  EXPECT_LT(low.vertexCount(), high.vertexCount());
  // A segment count of 1 cannot enclose anything, so it is raised rather than refused, and gives
  // the same vertex count as asking for 3.
  EXPECT_EQ(Primitives::Sphere(1, 1).vertexCount(), Primitives::Sphere(1, 3).vertexCount());  // at least 3
  // Sphere vertices all lie on the sphere.
  for (const glm::vec3& v : Primitives::Sphere(2.0f, 12).vertices) EXPECT_NEAR(glm::length(v), 2.0f, 1e-5f);
}

TEST(Mesh, AppendMovesTheOtherMesh) {
  Mesh m = Primitives::Box();
  const size_t before = m.vertexCount();
  m.Append(Primitives::Box(), glm::translate(glm::mat4(1.0f), glm::vec3(0, 2, 0)));
  EXPECT_EQ(m.vertexCount(), 2 * before);
  EXPECT_EQ(m.normals.size(), m.vertexCount());
  // The default box spans -0.5 to 0.5 on each axis. The appended copy, moved up by 2, spans 1.5 to
  // 2.5 in y, so the joined bounds keep the old minimum and only the top rises. This shows that
  // Append also refreshes the bounds.
  ExpectNear(m.bounds.min(), {-0.5f, -0.5f, -0.5f}, 1e-6f, "min");
  ExpectNear(m.bounds.max(), {0.5f, 2.5f, 0.5f}, 1e-6f, "max");
  for (uint32_t idx : m.triangles) ASSERT_LT(idx, m.vertexCount());
}

TEST(Bounds, Queries) {
  // The constructor takes centre and full size, not corners or half sizes: centre x 1 with width 2
  // spans 0 to 2.
  Bounds b({1, 0, 0}, {2, 2, 2});
  EXPECT_EQ(b.min(), glm::vec3(0, -1, -1));
  EXPECT_EQ(b.max(), glm::vec3(2, 1, 1));
  EXPECT_TRUE(b.Contains({2, 1, 1}));  // faces count
  EXPECT_FALSE(b.Contains({2.01f, 0, 0}));

  struct Case {
    Bounds other;
    bool hits;
  };
  const Case cases[] = {
      {Bounds({3, 0, 0}, {2, 2, 2}), true},  // touching faces
      {Bounds({3.1f, 0, 0}, {2, 2, 2}), false},
      {Bounds({1, 0, 0}, {0.1f, 0.1f, 0.1f}), true},  // inside
      {Bounds({1, 5, 0}, {2, 2, 2}), false},
  };
  // Each pair is tested both ways because overlap must not depend on which box asks. In the first
  // row the other box starts at x = 2, exactly where `b` ends, and counts as a hit; in the second
  // it starts at 2.1 and misses.
  for (const Case& c : cases) {
    EXPECT_EQ(b.Intersects(c.other), c.hits);
    EXPECT_EQ(c.other.Intersects(b), c.hits);
  }

  b.Encapsulate(glm::vec3(-3, 0, 0));
  EXPECT_EQ(b.min(), glm::vec3(-3, -1, -1));
  // The added box spans 3.5 to 4.5 in y and lies inside the x and z ranges already covered, so
  // only the top moves. The maximum x of 2 survives from the original box, since Encapsulate never
  // shrinks.
  b.Encapsulate(Bounds({0, 4, 0}, {1, 1, 1}));
  EXPECT_EQ(b.max(), glm::vec3(2, 4.5f, 1));

  float d = 0;
  Bounds unit({0, 0, 0}, {2, 2, 2});
  EXPECT_TRUE(unit.IntersectRay({{0, 0, -5}, {0, 0, 1}}, &d));
  // The box spans -1 to 1, so a ray from z = -5 enters at z = -1, four units on.
  EXPECT_FLOAT_EQ(d, 4.0f);
  EXPECT_FALSE(unit.IntersectRay({{0, 0, -5}, {0, 0, -1}}));  // pointing away
  EXPECT_FALSE(unit.IntersectRay({{0, 3, -5}, {0, 0, 1}}));   // parallel, outside
  // `d` still holds 4 from the earlier hit, so the 0 expected next shows that it was written. For
  // a start inside, the distance is 0 and not the 1 unit to the exit face.
  EXPECT_TRUE(unit.IntersectRay({{0, 0, 0}, {1, 0, 0}}, &d));
  EXPECT_FLOAT_EQ(d, 0.0f);  // starts inside
}

TEST(Bounds, TransformedHoldsTheCorners) {
  const Bounds b({1, 0, 0}, {2, 2, 2});
  // Read right to left: scale, then rotate, then translate. The box's x runs 0 to 2 and its z -1
  // to 1, so after the 45 degree turn x reaches from -0.707 to 2.121, wider than before.
  // Transforming only the min and max corners would miss this.
  const glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 10)) * glm::mat4_cast(mathf::Euler({0, 45, 0})) *
                      glm::scale(glm::mat4(1.0f), glm::vec3(1, 3, 1));
  const Bounds t = b.Transformed(m);
  // Starts as a single point at one transformed corner. Starting from a default box could pull an
  // unrelated point, such as the origin, into the result.
  Bounds expected(glm::vec3(m * glm::vec4(b.min(), 1)), glm::vec3(0));
  for (int i = 0; i < 8; ++i) {
    // The three low bits of `i` choose max or min for x, y and z, so 0 to 7 visits each corner
    // once: 5 is binary 101 and gives max x, min y, max z.
    const glm::vec3 corner(i & 1 ? b.max().x : b.min().x, i & 2 ? b.max().y : b.min().y, i & 4 ? b.max().z : b.min().z);
    expected.Encapsulate(glm::vec3(m * glm::vec4(corner, 1)));
  }
  ExpectNear(t.min(), expected.min(), 1e-5f, "min");
  ExpectNear(t.max(), expected.max(), 1e-5f, "max");
}

TEST(Material, RenderQueueFollowsBlendMode) {
  struct Case {
    BlendMode mode;
    int queue;
    int expected;
    bool transparent;
  };
  const Case cases[] = {
      {BlendMode::Opaque, -1, 2000, false},  {BlendMode::Cutout, -1, 2450, false},
      {BlendMode::Fade, -1, 3000, true},     {BlendMode::Transparent, -1, 3000, true},
      {BlendMode::Opaque, 3100, 3100, true}, {BlendMode::Transparent, 1000, 1000, false},
  };
  // A queue of -1 leaves the choice to the blend mode; the other values override it. Transparency
  // follows the resulting queue and not the mode: an opaque material at 3100 counts as
  // transparent, and a transparent one at 1000 does not.
  for (const Case& c : cases) {
    Material m;
    m.blend_mode = c.mode;
    m.render_queue = c.queue;
    EXPECT_EQ(m.renderQueue(), c.expected);
    EXPECT_EQ(m.IsTransparent(), c.transparent);
  }
}

TEST(RenderTypes, AreRegisteredForContent) {
  struct Case {
    const char* type;
    std::vector<const char*> fields;
  };
  const Case cases[] = {
      {"MeshFilter", {"primitive", "size", "radius", "height", "segments"}},
      {"MeshRenderer", {"materials", "cast_shadows", "receive_shadows"}},
      {"Material", {"color", "texture", "blend_mode", "render_queue"}},
      {"Light", {"color", "intensity", "shadow_strength"}},
      {"Camera", {"fov", "near_clip", "far_clip", "orthographic", "is_main"}},
  };
  for (const Case& c : cases) {
    const TypeInfo* t = TypeRegistry::Find(c.type);
    // Fatal, because the field lookups below go through this pointer.
    ASSERT_NE(t, nullptr) << c.type;
    for (const char* f : c.fields) EXPECT_NE(t->FindField(f), nullptr) << c.type << "." << f;
  }
  const FieldDef* blend = TypeRegistry::Find("Material")->FindField("blend_mode");
  ASSERT_NE(blend->enum_info, nullptr);
  // `second` is the numeric value behind the name, so this pins Cutout to 1. Reordering the enum
  // would change what stored numbers mean.
  EXPECT_EQ(blend->enum_info->FindName("Cutout")->second, 1);
  EXPECT_EQ(TypeRegistry::Find("MeshRenderer")->FindField("materials")->kind, FieldKind::StructArray);
}

// The test framework builds a new fixture object for each test, so every test starts with its own
// empty scene.
class SceneRenderTest : public ::testing::Test {
 protected:
  Scene scene{"render"};
};

TEST_F(SceneRenderTest, MeshFilterBuildsItsPrimitiveAndRendererBoundsFollowTheTransform) {
  GameObject* a = scene.CreateObject("a");
  auto* fa = a->AddComponent<MeshFilter>();
  fa->primitive = PrimitiveType::Box;
  fa->size = {2, 1, 1};
  auto* ra = a->AddComponent<MeshRenderer>();
  ASSERT_NE(fa->mesh(), nullptr);
  EXPECT_EQ(fa->mesh()->vertexCount(), 24u);

  // Same shape elsewhere: the very same mesh.
  GameObject* b = scene.CreateObject("b");
  auto* fb = b->AddComponent<MeshFilter>();
  fb->primitive = PrimitiveType::Box;
  fb->size = {2, 1, 1};
  // Compares pointers, not contents: equal settings yield one shared mesh. Changing that mesh in
  // place would therefore change each object that uses it.
  EXPECT_EQ(fa->mesh(), fb->mesh());

  a->transform().SetPosition({10, 0, 0});
  a->transform().SetRotation(mathf::Euler({0, 90, 0}));
  a->transform().SetLocalScale({1, 3, 1});
  const Bounds wb = ra->bounds();
  ExpectNear(wb.center, {10, 0, 0}, 1e-5f, "centre");
  // The box is 2 x 1 x 1, scaling makes it 2 x 3 x 1, and the 90 degree turn about y makes it 1 x
  // 3 x 2.
  ExpectNear(wb.size(), {1, 3, 2}, 1e-5f, "size");  // x and z swap under the quarter turn

  // A mesh from code replaces the primitive; Rebuild brings the shape back.
  auto custom = std::make_shared<Mesh>(Primitives::Plane({1, 1}));
  fa->SetMesh(custom);
  EXPECT_EQ(fa->mesh(), custom);
  fa->Rebuild();
  EXPECT_EQ(fa->mesh(), fb->mesh());

  GameObject* empty = scene.CreateObject("empty");
  empty->transform().SetPosition({1, 2, 3});
  auto* re = empty->AddComponent<MeshRenderer>();
  // With no mesh to measure, the bounds shrink to a point at the object's position instead of
  // failing.
  EXPECT_EQ(re->bounds(), Bounds({1, 2, 3}, glm::vec3(0)));
  EXPECT_EQ(re->material().renderQueue(), 2000);  // a default slot appears
  // Must come after the material() call above, which is what adds the missing slot.
  EXPECT_EQ(re->materials.size(), 1u);
}

TEST_F(SceneRenderTest, CoarseMeshKeepsTheOutlineWithFewerVerticesAndIsShared) {
  struct Case {
    PrimitiveType shape;
    int segments;
    int coarse;  // 0: none
  };
  // The larger counts are halved, 22 to 11 and 16 to 8, but a cone of 8 gives 5 and a capsule of 9
  // gives 6, more than half. Shapes that are already low, and the box with its flat sides, get 0.
  const Case cases[] = {{PrimitiveType::Cone, 8, 5},    {PrimitiveType::Cylinder, 22, 11},
                        {PrimitiveType::Sphere, 16, 8}, {PrimitiveType::Capsule, 9, 6},
                        {PrimitiveType::Disc, 14, 7},   {PrimitiveType::Cone, 5, 0},
                        {PrimitiveType::Sphere, 6, 0},  {PrimitiveType::Box, 16, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("shape " + std::to_string(static_cast<int>(c.shape)) + " of " + std::to_string(c.segments));
    // Two filters with identical settings are made per case, so that the second can show whether
    // the coarse mesh is shared.
    MeshFilter* f[2];
    for (auto*& filter : f) {
      filter = scene.CreateObject("round")->AddComponent<MeshFilter>();
      filter->primitive = c.shape;
      filter->segments = c.segments;
      filter->radius = 2.0f;
      filter->height = 3.0f;
    }
    EXPECT_EQ(MeshFilter::CoarseSegments(c.shape, c.segments), c.coarse);
    const auto& coarse = f[0]->coarseMesh();
    if (!c.coarse) {
      EXPECT_EQ(coarse, nullptr);
      EXPECT_EQ(f[0]->coarseError(), 0.0f);
      // Ends this case here, as there is no coarse mesh to read below.
      continue;
    }
    ASSERT_NE(coarse, nullptr);
    EXPECT_EQ(coarse, f[1]->coarseMesh());  // built once for every copy
    const Mesh& full = *f[0]->mesh();
    EXPECT_LT(coarse->vertexCount(), full.vertexCount());
    // Same height; the round side's reach (radius 2) shrinks by at most the stated share.
    const float error = f[0]->coarseError();
    EXPECT_GT(error, 0.0f);
    EXPECT_FLOAT_EQ(coarse->bounds.extents.y, full.bounds.extents.y);
    EXPECT_LE(coarse->bounds.extents.x, 2.0f + 1e-5f);
    // The error is a fraction of the radius. An error of 0.04, for instance, would let the reach
    // drop from 2 to 1.92; the small constant only absorbs rounding.
    EXPECT_GE(coarse->bounds.extents.x, 2.0f * (1.0f - error) - 1e-5f);
  }
  // A mesh from code has no coarse copy; Rebuild brings the primitive's back.
  MeshFilter* f = scene.CreateObject("code")->AddComponent<MeshFilter>();
  f->primitive = PrimitiveType::Cone;
  f->segments = 8;
  ASSERT_NE(f->coarseMesh(), nullptr);
  // This mesh is built from the same kind of cone, yet has no coarse copy: what counts is that it
  // was set from code, not its shape.
  f->SetMesh(std::make_shared<Mesh>(Primitives::Cone(0.5f, 1.0f, 8)));
  EXPECT_EQ(f->coarseMesh(), nullptr);
  f->Rebuild();
  f->segments = 16;
  // The changed segment count is followed by a Rebuild before the meshes are read again. From 16
  // segments the coarse cone has 8, which the vertex count below confirms.
  f->Rebuild();
  ASSERT_NE(f->coarseMesh(), nullptr);
  EXPECT_EQ(f->coarseMesh()->vertexCount(),
            MeshFilter::PrimitiveMesh(PrimitiveType::Cone, glm::vec3(1), 0.5f, 2.0f, 8)->vertexCount());
}

TEST_F(SceneRenderTest, SunIsTheChosenLightElseTheFirstEnabled) {
  EXPECT_EQ(RenderSettings::Sun(), nullptr);
  GameObject* a = scene.CreateObject("a");
  GameObject* b = scene.CreateObject("b");
  auto* la = a->AddComponent<Light>();
  auto* lb = b->AddComponent<Light>();
  EXPECT_EQ(RenderSettings::Sun(), la);
  // The second light is chosen on purpose: the first would be returned anyway, and the choice
  // would not show.
  RenderSettings::sun = lb;
  EXPECT_EQ(RenderSettings::Sun(), lb);
  scene.DestroyImmediate(b);
  // Destroying the chosen light brings back the automatic pick, so Sun() must not hand out the old
  // pointer.
  EXPECT_EQ(RenderSettings::Sun(), la);
  la->SetEnabled(false);
  EXPECT_EQ(RenderSettings::Sun(), nullptr);

  a->transform().SetRotation(mathf::Euler({90, 0, 0}));
  // An unturned light points along +z, and a 90 degree pitch about x takes that to -y. The light
  // is disabled by now, which does not affect its direction.
  ExpectNear(la->direction(), {0, -1, 0}, 1e-5f, "a light pitched down shines down");
}

class CameraTest : public SceneRenderTest {
 protected:
  // Angles are in degrees. The scene holds the camera's object, so the returned pointer is only
  // good until that object is destroyed.
  Camera* Make(const glm::vec3& pos, const glm::vec3& euler) {
    GameObject* go = scene.CreateObject("camera");
    go->transform().SetPosition(pos);
    go->transform().SetRotation(mathf::Euler(euler));
    return go->AddComponent<Camera>();
  }
};

TEST_F(CameraTest, CentreRayLooksForwardAndCornersAreSymmetric) {
  Camera* cam = Make({1, 2, 3}, {20, 30, 0});
  const glm::vec3 fwd = cam->transform().forward();
  // Pixel (640, 360) is the middle of a 1280 x 720 screen, the size these pixel values rely on.
  const Ray centre = cam->ScreenPointToRay({640, 360});
  ExpectNear(centre.direction, fwd, 1e-5f, "centre direction");
  ExpectNear(centre.origin, glm::vec3(1, 2, 3) + fwd * cam->near_clip, 1e-4f, "origin on the near plane");

  // In camera space opposite corners mirror each other; top-left is up and left.
  const glm::mat4 to_cam = cam->worldToCameraMatrix();
  // The w of 0 makes the matrix turn the direction without moving it; with 1 the camera's position
  // would be mixed in.
  auto local = [&](glm::vec2 px) { return glm::vec3(to_cam * glm::vec4(cam->ScreenPointToRay(px).direction, 0)); };
  const glm::vec3 tl = local({0, 0}), br = local({1280, 720}), tr = local({1280, 0}), bl = local({0, 720});
  EXPECT_LT(tl.x, 0);
  EXPECT_GT(tl.y, 0);
  ExpectNear(tl, {-br.x, -br.y, br.z}, 1e-5f, "tl mirrors br");
  ExpectNear(tr, {-bl.x, -bl.y, bl.z}, 1e-5f, "tr mirrors bl");

  // The vertical field of view spans top to bottom edge; the width follows the aspect.
  const float vertical = mathf::Angle(local({640, 0}), local({640, 720}));
  EXPECT_NEAR(vertical, cam->fov, 1e-3f);
  const glm::vec3 right_edge = local({1280, 360});
  // Camera space looks along +z, so x / z is the tangent of the horizontal half angle. It is the
  // vertical tangent times the aspect: a fov of 60 would give 0.577 * 1.778 = 1.026.
  EXPECT_NEAR(right_edge.x / right_edge.z, std::tan(glm::radians(cam->fov) / 2) * 1280.0f / 720.0f, 1e-5f);
}

TEST_F(CameraTest, WorldToScreenPointUndoesTheRay) {
  for (bool ortho : {false, true}) {
    Camera* cam = Make({-4, 5, 2}, {35, -120, 0});
    cam->orthographic = ortho;
    SCOPED_TRACE(ortho ? "orthographic" : "perspective");
    for (glm::vec2 px : {glm::vec2(0, 0), glm::vec2(1280, 720), glm::vec2(100, 650), glm::vec2(640, 360)}) {
      const Ray ray = cam->ScreenPointToRay(px);
      // Distance 0 tests the start of the ray itself, and the larger ones test whether the pixel
      // stays the same along its length.
      for (float d : {0.0f, 1.0f, 25.0f}) {
        const glm::vec3 p = ray.GetPoint(d);
        const glm::vec3 s = cam->WorldToScreenPoint(p);
        EXPECT_NEAR(s.x, px.x, 2e-2f);
        EXPECT_NEAR(s.y, px.y, 2e-2f);
        // Depth is measured along the camera's forward axis from its position, not along the ray.
        // Away from the centre of a perspective view the two differ, so adding `d` to the near
        // distance would be wrong.
        const float depth = glm::dot(p - cam->transform().position(), cam->transform().forward());
        EXPECT_NEAR(s.z, depth, 1e-3f);
        ExpectNear(cam->ScreenToWorldPoint(s), p, 2e-3f, "back to the world");
      }
    }
    if (ortho) {
      // Parallel rays, spread over the view height.
      const Ray top = cam->ScreenPointToRay({640, 0}), bottom = cam->ScreenPointToRay({640, 720});
      ExpectNear(top.direction, bottom.direction, 1e-5f, "parallel");
      // Both pixels share a column, so the distance between the origins is purely the view's
      // height. The size field is half of that height.
      EXPECT_NEAR(glm::distance(top.origin, bottom.origin), 2 * cam->orthographic_size, 1e-4f);
    }
    // 640 / 1280 is 0.5 and 180 / 720 is 0.25; y still counts from the top, and depth passes
    // through unchanged.
    EXPECT_EQ(cam->ScreenToViewportPoint({640, 180, 7}), glm::vec3(0.5f, 0.25f, 7));
    // Each pass makes its own camera and removes it here, so `cam` must not be used after this.
    scene.DestroyImmediate(&cam->gameObject());
  }
}

TEST_F(CameraTest, PointsBehindHaveNegativeDepthAndScreenSizeIsInputs) {
  Camera* cam = Make({0, 0, 0}, {0, 0, 0});
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0);
  const glm::vec3 right_up = cam->WorldToScreenPoint({1, 1, 10});
  EXPECT_GT(right_up.x, 640);  // +x is right on screen
  EXPECT_LT(right_up.y, 360);  // +y is up: smaller pixel rows
  // The camera already exists when the size changes, so aspect and rays must read the current size
  // rather than one stored at creation. The checks above expect the old centre and have to run
  // first.
  Input::SetScreenSize(800, 800);
  EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
  ExpectNear(cam->ScreenPointToRay({400, 400}).direction, {0, 0, 1}, 1e-6f, "centre of the new screen");
}

TEST_F(CameraTest, MainPrefersTheMarkedEnabledCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* first = Make({}, {});
  Camera* marked = Make({}, {});
  // With none marked, the camera created first wins.
  EXPECT_EQ(Camera::main(), first);
  marked->is_main = true;
  EXPECT_EQ(Camera::main(), marked);
  // Deactivating the object rules its camera out although is_main stays set. That is why
  // reactivating it at the end is enough to make it main again.
  marked->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), first);
  scene.DestroyImmediate(&first->gameObject());
  // The remaining camera is marked but inactive, so there is no main camera: the mark alone does
  // not qualify it.
  EXPECT_EQ(Camera::main(), nullptr);
  marked->gameObject().SetActive(true);
  EXPECT_EQ(Camera::main(), marked);
}

}  // namespace
