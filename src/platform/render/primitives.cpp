/*
 * Builds the primitive meshes. Shape functions pass vertices with explicit normals to a Builder,
 * which settles the winding of each triangle and, in Finish, adds white colours, bounds and
 * tangents. Round shapes describe their profile as rows that Lathe revolves about y, while flat
 * ends come from Cap. Vertices are repeated wherever normals or uv must break. Prism bypasses the
 * Builder, so it orders its own triangles and leaves normals, uv and colours empty.
 */
#include "platform/render/primitives.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace hollowfen {

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// Collects vertices and orients each triangle by its vertices' normals, so the
// shape code only says which corners belong together.
class Builder {
 public:
  explicit Builder(const char* name) { mesh_.name = name; }

  uint32_t Vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
    mesh_.vertices.push_back(p);
    mesh_.normals.push_back(n);
    mesh_.uv.push_back(uv);
    return static_cast<uint32_t>(mesh_.vertices.size() - 1);
  }

  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    const auto& v = mesh_.vertices;
    const auto& n = mesh_.normals;
    const glm::vec3 face = glm::cross(v[b] - v[a], v[c] - v[a]);
    // Swapping two corners turns the triangle over. Corners (0, 0, 0), (1, 0, 0), (0, 0, 1) with
    // +y normals give the face (0, -1, 0) and a dot of -3, so b and c change places.
    if (glm::dot(face, n[a] + n[b] + n[c]) < 0.0f) std::swap(b, c);
    mesh_.triangles.insert(mesh_.triangles.end(), {a, b, c});
  }

  // The corners must go round the outline, in either direction, since the quad is split along a-c.
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }

  Mesh Finish() {
    mesh_.SetColor(glm::vec4(1.0f));
    mesh_.RecalculateBounds();
    // Needs the normals and uv in place, so it comes after the last vertex and triangle.
    mesh_.RecalculateTangents();
    // Moves the mesh out, so a Builder can be finished only once.
    return std::move(mesh_);
  }

 private:
  Mesh mesh_;
};

// One ring of a surface of revolution about y.
struct Row {
  float radius;
  float y;
  glm::vec2 normal;  // in the (radial, y) plane, unit
  // Texture coordinate along the profile; u runs around it.
  float v;
};

// Revolves the rows; a row of radius 0 (a pole or apex) gets no triangles
// that would have two corners on it.
void Lathe(Builder& b, const std::vector<Row>& rows, int segments) {
  // Index of the first vertex of each row.
  std::vector<uint32_t> first;
  for (size_t r = 0; r < rows.size(); ++r) {
    // Runs to segments inclusive: the last vertex lies on the first but has u = 1 instead of 0.
    // Sharing one vertex there would squeeze the whole texture backwards into the last strip.
    for (int i = 0; i <= segments; ++i) {
      const float phi = kTau * static_cast<float>(i) / static_cast<float>(segments);
      const glm::vec3 radial(std::cos(phi), 0.0f, std::sin(phi));
      const Row& row = rows[r];
      const glm::vec3 p = radial * row.radius + glm::vec3(0.0f, row.y, 0.0f);
      const glm::vec3 n = radial * row.normal.x + glm::vec3(0.0f, row.normal.y, 0.0f);
      const uint32_t idx = b.Vertex(p, n, {static_cast<float>(i) / static_cast<float>(segments), row.v});
      if (i == 0) first.push_back(idx);
    }
  }
  for (size_t r = 0; r + 1 < rows.size(); ++r) {
    for (int i = 0; i < segments; ++i) {
      const uint32_t a = first[r] + static_cast<uint32_t>(i), a1 = a + 1;
      const uint32_t c = first[r + 1] + static_cast<uint32_t>(i), c1 = c + 1;
      // Each quad between two rows is a, a1, c1, c. The first triangle has two corners on row r
      // and the second has two on row r + 1, so each is left out when that row is a single point.
      if (rows[r].radius > 0.0f) b.Triangle(a, a1, c1);
      if (rows[r + 1].radius > 0.0f) b.Triangle(a, c1, c);
    }
  }
}

// A flat disc at height y facing up (+1) or down (-1).
void Cap(Builder& b, float radius, float y, float facing, int segments) {
  const glm::vec3 n(0.0f, facing, 0.0f);
  const uint32_t centre = b.Vertex({0.0f, y, 0.0f}, n, {0.5f, 0.5f});
  // The ring has to follow the centre directly, as the triangles below count on from this index.
  // Its last vertex repeats the first, so they need no wrap-around.
  const uint32_t ring = centre + 1;
  for (int i = 0; i <= segments; ++i) {
    const float phi = kTau * static_cast<float>(i) / static_cast<float>(segments);
    const float x = std::cos(phi), z = std::sin(phi);
    b.Vertex({x * radius, y, z * radius}, n, {0.5f + 0.5f * x, 0.5f + 0.5f * z});
  }
  for (int i = 0; i < segments; ++i)
    b.Triangle(centre, ring + static_cast<uint32_t>(i), ring + static_cast<uint32_t>(i) + 1);
}

// Rows of a sphere cap from latitude theta0 to theta1 (0 at the top pole),
// shifted up by y_offset; v spans v0..v1.
void SphereRows(std::vector<Row>& rows, float radius, int steps, float theta0, float theta1, float y_offset, float v0,
                float v1) {
  for (int j = 0; j <= steps; ++j) {
    const float f = static_cast<float>(j) / static_cast<float>(steps);
    const float theta = theta0 + (theta1 - theta0) * f;
    // Exact zero at the poles so they get no sliver triangles.
    const bool pole = (j == 0 && theta0 == 0.0f) || (j == steps && theta1 == std::numbers::pi_v<float>);
    // The pole test compares exactly, so callers must pass 0 and the pi constant themselves. A
    // hemisphere's equator end is no pole and keeps its full radius.
    const float s = pole ? 0.0f : std::sin(theta);
    const float c = std::cos(theta);
    // The normal points away from the cap's own centre, so y_offset does not enter it.
    rows.push_back({radius * s, y_offset + radius * c, {s, c}, v0 + (v1 - v0) * f});
  }
}

// Three is the fewest that enclose an area, and it also keeps Lathe and Cap from dividing by zero.
int Segments(int segments) { return std::max(3, segments); }

}  // namespace

Mesh Primitives::Box(const glm::vec3& size) {
  Builder b("Box");
  const glm::vec3 half = glm::abs(size) * 0.5f;
  struct Face {
    glm::vec3 n, up;
  };
  // Each face gets four vertices of its own, 24 in all, so that the edges stay hard.
  const Face faces[] = {{{1, 0, 0}, {0, 1, 0}},   {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}},
                        {{0, -1, 0}, {0, 0, -1}}, {{0, 0, 1}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}}};
  for (const Face& f : faces) {
    // Seen from outside (looking along -n), right is up x forward.
    const glm::vec3 right = glm::cross(f.up, -f.n);
    // Gives a corner from signs along right and up. For size (2, 4, 6) and the -z face, corner(-1,
    // 1) is (1, 2, 3) * (-1, 1, -1) = (-1, 2, -3).
    auto corner = [&](float r, float u) { return half * (f.n + right * r + f.up * u); };
    const uint32_t bl = b.Vertex(corner(-1, -1), f.n, {0, 0});
    const uint32_t tl = b.Vertex(corner(-1, 1), f.n, {0, 1});
    const uint32_t tr = b.Vertex(corner(1, 1), f.n, {1, 1});
    const uint32_t br = b.Vertex(corner(1, -1), f.n, {1, 0});
    b.Quad(bl, tl, tr, br);
  }
  return b.Finish();
}

Mesh Primitives::Sphere(float radius, int segments) {
  segments = Segments(segments);
  Builder b("Sphere");
  std::vector<Row> rows;
  // Sixteen segments give 8 steps, hence 9 rows of 17 vertices. At least two steps are needed, as
  // one would leave only the two poles and no surface.
  SphereRows(rows, radius, std::max(2, segments / 2), 0.0f, std::numbers::pi_v<float>, 0.0f, 1.0f, 0.0f);
  Lathe(b, rows, segments);
  return b.Finish();
}

Mesh Primitives::Cylinder(float radius, float height, int segments) {
  segments = Segments(segments);
  Builder b("Cylinder");
  const float h = height * 0.5f;
  // The side has its own rim vertices with radial normals; sharing them with the caps would round
  // off the edge.
  Lathe(b, {{radius, -h, {1, 0}, 0.0f}, {radius, h, {1, 0}, 1.0f}}, segments);
  Cap(b, radius, h, 1.0f, segments);
  Cap(b, radius, -h, -1.0f, segments);
  return b.Finish();
}

Mesh Primitives::Cone(float radius, float height, int segments) {
  segments = Segments(segments);
  Builder b("Cone");
  const float h = height * 0.5f;
  // The slant runs along (-radius, height), whose dot product with (height, radius) is 0. Height 4
  // and radius 3 give (0.8, 0.6).
  const glm::vec2 n = glm::normalize(glm::vec2(height, radius));  // perpendicular to the slant
  Lathe(b, {{radius, -h, n, 0.0f}, {0.0f, h, n, 1.0f}}, segments);
  Cap(b, radius, -h, -1.0f, segments);
  return b.Finish();
}

Mesh Primitives::Capsule(float radius, float height, int segments) {
  segments = Segments(segments);
  Builder b("Capsule");
  // The height includes both round ends: height 2 and radius 0.5 leave a half body of 0.5. A
  // height under two radii leaves none, and the shape is a plain sphere.
  const float half_body = std::max(0.0f, height * 0.5f - radius);
  const int steps = std::max(1, segments / 4);  // per hemisphere
  const float half_pi = std::numbers::pi_v<float> * 0.5f;
  const float total = 2.0f * (half_body + radius);
  // Shares out v by height along the axis: radius 0.5 and half body 0.5 give 1.5 / 2 = 0.75, so
  // the top takes 1 to 0.75, the body 0.75 to 0.25 and the bottom the rest.
  const float v_split = total > 0.0f ? (radius + 2.0f * half_body) / total : 0.5f;
  std::vector<Row> rows;
  // Top hemisphere, then the bottom one; the two equator rows make the body.
  SphereRows(rows, radius, steps, 0.0f, half_pi, half_body, 1.0f, v_split);
  SphereRows(rows, radius, steps, half_pi, std::numbers::pi_v<float>, -half_body, 1.0f - v_split, 0.0f);
  // No body: the two equators coincide and would only add slivers.
  if (half_body == 0.0f) rows.erase(rows.begin() + steps + 1);
  Lathe(b, rows, segments);
  return b.Finish();
}

Mesh Primitives::Plane(const glm::vec2& size) {
  Builder b("Plane");
  // The second component of size runs along z, and signs are dropped.
  const glm::vec2 half = glm::abs(size) * 0.5f;
  const glm::vec3 up(0, 1, 0);
  const uint32_t a = b.Vertex({-half.x, 0, -half.y}, up, {0, 0});
  const uint32_t c = b.Vertex({-half.x, 0, half.y}, up, {0, 1});
  const uint32_t d = b.Vertex({half.x, 0, half.y}, up, {1, 1});
  const uint32_t e = b.Vertex({half.x, 0, -half.y}, up, {1, 0});
  b.Quad(a, c, d, e);
  return b.Finish();
}

Mesh Primitives::Disc(float radius, int segments) {
  Builder b("Disc");
  Cap(b, radius, 0.0f, 1.0f, Segments(segments));
  return b.Finish();
}

// Polygon points are (x, z). They must run clockwise seen from above, with top above bottom, for
// the faces to point outwards, since the order is fixed here. Both caps are fans from the first
// corner, which suits a convex outline.
Mesh Primitives::Prism(const std::vector<glm::vec2>& polygon, float top, float bottom) {
  Mesh mesh;
  const uint32_t n = static_cast<uint32_t>(polygon.size());
  // Vertices 0 to n - 1 are the top outline and n to 2n - 1 the bottom one, so n + i lies under i.
  for (const glm::vec2& p : polygon) mesh.vertices.emplace_back(p.x, top, p.y);
  for (const glm::vec2& p : polygon) mesh.vertices.emplace_back(p.x, bottom, p.y);
  for (uint32_t i = 1; i + 1 < n; ++i) mesh.triangles.insert(mesh.triangles.end(), {0, i, i + 1});
  // Reversed against the top fan so that it faces down.
  for (uint32_t i = 1; i + 1 < n; ++i) mesh.triangles.insert(mesh.triangles.end(), {n, n + i + 1, n + i});
  for (uint32_t i = 0; i < n; ++i) {
    // Wraps the last edge back to the first corner: with n = 4, i = 3 gives j = 0 and the
    // triangles (3, 7, 4) and (3, 4, 0).
    const uint32_t j = (i + 1) % n;
    mesh.triangles.insert(mesh.triangles.end(), {i, n + i, n + j, i, n + j, j});
  }
  mesh.RecalculateBounds();
  return mesh;
}

}  // namespace hollowfen
