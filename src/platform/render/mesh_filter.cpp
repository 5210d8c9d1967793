/*
 * Supplies an object's mesh, either set by code or built from the shape fields on first use.
 * Primitive meshes come from one cache keyed by shape, so filters with equal fields share a mesh.
 * Changing a field leaves a built mesh as it is until Rebuild drops it. Setting or dropping a
 * mesh, and the filter's own start and end, are reported to the scene's renderer list.
 */
#include "platform/render/mesh_filter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

#include <glm/gtc/constants.hpp>

#include "platform/render/renderer_list.h"
#include "platform/scene.h"

namespace hollowfen {

namespace {

using ShapeKey = std::tuple<int, float, float, float, float, float, int>;

Mesh Build(PrimitiveType type, const glm::vec3& size, float radius, float height, int segments) {
  switch (type) {
    case PrimitiveType::Box: return Primitives::Box(size);
    case PrimitiveType::Sphere: return Primitives::Sphere(radius, segments);
    case PrimitiveType::Cylinder: return Primitives::Cylinder(radius, height, segments);
    case PrimitiveType::Cone: return Primitives::Cone(radius, height, segments);
    case PrimitiveType::Capsule: return Primitives::Capsule(radius, height, segments);
    case PrimitiveType::Plane: return Primitives::Plane({size.x, size.z});
    case PrimitiveType::Disc: return Primitives::Disc(radius, segments);
    case PrimitiveType::None: break;
  }
  return {};
}

}  // namespace

HF_REGISTER_COMPONENT(MeshFilter, 0, HF_FIELD(primitive), HF_FIELD(size), HF_FIELD(radius), HF_FIELD(height),
                      HF_FIELD_IN(segments, 0, kMaxSegments))

std::shared_ptr<Mesh> MeshFilter::PrimitiveMesh(PrimitiveType type, const glm::vec3& size, float radius, float height,
                                                int segments) {
  if (type == PrimitiveType::None) return nullptr;
  // Weak entries: a shape nobody shows any more is freed.
  static std::mutex mutex;
  static std::map<ShapeKey, std::weak_ptr<Mesh>> cache;
  // Every field counts, used by the shape or not: two spheres of equal radius but different size
  // get separate meshes.
  const ShapeKey key{static_cast<int>(type), size.x, size.y, size.z, radius, height, segments};
  // Held through the build too, so two threads asking for the same new shape cannot both build it.
  std::lock_guard lock(mutex);
  if (auto it = cache.find(key); it != cache.end())
    if (auto shared = it->second.lock()) return shared;
  auto mesh = std::make_shared<Mesh>(Build(type, size, radius, height, segments));
  // Also replaces an expired entry. The map does not own the mesh, so it lives only as long as a
  // caller keeps the returned pointer.
  cache[key] = mesh;
  return mesh;
}

const std::shared_ptr<Mesh>& MeshFilter::mesh() {
  if (!mesh_ && !from_code_) mesh_ = PrimitiveMesh(primitive, size, radius, height, segments);
  return mesh_;
}

int MeshFilter::CoarseSegments(PrimitiveType type, int segments) {
  int floor = 0;
  switch (type) {
    case PrimitiveType::Cylinder:
    case PrimitiveType::Cone:
    case PrimitiveType::Disc: floor = 5; break;
    // Rings follow segments: below six a ball turns into a spinning top.
    case PrimitiveType::Sphere:
    case PrimitiveType::Capsule: floor = 6; break;
    default: return 0;
  }
  // Half the segments, rounded up but not below the floor: a sphere of 16 gets 8, one of 7 gets 6,
  // and one of 6 gets 0 because nothing would be saved.
  const int coarse = std::max(floor, (segments + 1) / 2);
  return coarse < segments ? coarse : 0;
}

const std::shared_ptr<Mesh>& MeshFilter::coarseMesh() {
  if (!coarse_built_) {
    // Set even when no coarse mesh results, so a null answer is not worked out again on each call.
    coarse_built_ = true;
    const int coarse = from_code_ ? 0 : CoarseSegments(primitive, segments);
    if (coarse > 0) {
      coarse_ = PrimitiveMesh(primitive, size, radius, height, coarse);
      // A regular n-gon's edge midpoints lie at cos(pi / n) of its radius.
      const auto inset = [](int n) { return 1.0f - std::cos(glm::pi<float>() / static_cast<float>(n)); };
      // Going from 16 segments to 8 gives about 0.076 - 0.019 = 0.057 of the radius.
      coarse_error_ = inset(coarse) - inset(std::max(segments, 3));
    }
  }
  return coarse_;
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
  mesh_ = std::move(mesh);
  // Setting null hands the filter back to its primitive, which mesh() then fetches again.
  from_code_ = mesh_ != nullptr;
  DropCoarse();
  TellRenderers();
}

void MeshFilter::Rebuild() {
  mesh_.reset();
  from_code_ = false;
  DropCoarse();
  TellRenderers();
}

// A renderer added before its filter, or outliving it, draws another box.
void MeshFilter::Awake() { TellRenderers(); }
void MeshFilter::OnDestroy() { TellRenderers(); }

// The renderers' grid refiles only what it is told of.
void MeshFilter::TellRenderers() {
  if (RendererList* list = scene().FindService<RendererList>()) list->MeshChanged(gameObject());
}

void MeshFilter::DropCoarse() {
  coarse_.reset();
  coarse_error_ = 0;
  coarse_built_ = false;
}

}  // namespace hollowfen
