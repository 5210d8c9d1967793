/*
 * Folds fade groups into one GroupState, each group either combining with what it inherits or
 * replacing it.
 */
#include "platform/canvas/canvas_group.h"

#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/game_object.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(CanvasGroup, 0, HF_FIELD(alpha), HF_FIELD(interactable), HF_FIELD(blocks_raycasts),
                      HF_FIELD(ignore_parent_groups))

GroupState CanvasGroup::Apply(const GroupState& inherited) const {
  if (ignore_parent_groups) return {alpha, interactable, blocks_raycasts};
  return {inherited.alpha * alpha, inherited.interactable && interactable,
          inherited.blocks_raycasts && blocks_raycasts};
}

GroupState CanvasGroup::Effective(const GameObject& object) {
  std::vector<const GameObject*> chain;
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    chain.push_back(&t->gameObject());
    if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->IsRootCanvas()) break;
  }
  GroupState state;
  // The chain was gathered upward but is applied from the top down, since a group that ignores its
  // parents discards the state built so far. Alphas of 0.5 and 0.5 give 0.25, or 0.5 when the
  // lower group ignores its parents.
  for (size_t i = chain.size(); i-- > 0;)
    for (CanvasGroup* g : chain[i]->GetComponents<CanvasGroup>())
      if (g->enabled()) state = g->Apply(state);
  return state;
}

}  // namespace hollowfen
