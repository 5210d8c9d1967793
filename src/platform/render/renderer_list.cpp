#include "platform/render/renderer_list.h"

#include "platform/render/mesh_renderer.h"

namespace hollowfen {

void RendererList::Add(MeshRenderer* r) {
  if (r->list_index_ >= 0) return;
  r->list_index_ = static_cast<int>(renderers_.size());
  renderers_.push_back(r);
}

void RendererList::Remove(MeshRenderer* r) {
  const int i = r->list_index_;
  if (i < 0 || i >= static_cast<int>(renderers_.size()) || renderers_[i] != r) return;
  MeshRenderer* last = renderers_.back();
  renderers_[i] = last;
  last->list_index_ = i;
  renderers_.pop_back();
  r->list_index_ = -1;
}

}  // namespace hollowfen
