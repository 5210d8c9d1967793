#pragma once
// The scene's running mesh renderers, kept as they start and stop, so the
// window draws from a list instead of walking every object each frame.
#include <vector>

#include "platform/scene.h"

namespace hollowfen {

class MeshRenderer;

class RendererList : public SceneService {
 public:
  explicit RendererList(Scene&) {}
  // Every enabled renderer on an active object, in no particular order.
  const std::vector<MeshRenderer*>& renderers() const { return renderers_; }

  void Add(MeshRenderer* r);
  void Remove(MeshRenderer* r);

 private:
  std::vector<MeshRenderer*> renderers_;
};

}  // namespace hollowfen
