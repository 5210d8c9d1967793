#pragma once
// A walk over the leaves of one of Bullet's bounding-volume trees that meet a
// box, without the stack Bullet's own walk allocates at every call.
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

namespace hollowfen::physics_detail {

// Walks `root` depth first, left child first, into the nodes `enter` takes,
// calling `visit(leaf)` at each leaf taken until it returns false. Returns
// whether the walk ran to the end.
template <class Enter, class Visit> bool VisitLeafNodes(const btDbvtNode* root, Enter enter, Visit visit) {
  if (!root) return true;
  // One stack per caller (each lambda is its own instantiation), reused.
  static thread_local std::vector<const btDbvtNode*> stack;
  stack.clear();
  stack.push_back(root);
  while (!stack.empty()) {
    const btDbvtNode* node = stack.back();
    stack.pop_back();
    if (!enter(node)) continue;
    if (node->isleaf()) {
      if (!visit(node)) return false;
      continue;
    }
    stack.push_back(node->childs[1]);
    stack.push_back(node->childs[0]);
  }
  return true;
}

// Calls `visit(leaf)` for each leaf node of `root` whose bounds meet `box`,
// until it returns false. Returns whether the walk ran to the end.
template <class Visit> bool VisitLeafNodesInBox(const btDbvtNode* root, const btDbvtVolume& box, Visit visit) {
  return VisitLeafNodes(
      root, [&](const btDbvtNode* node) { return Intersect(node->volume, box); }, visit);
}

// Calls `visit(leaf)` for every leaf node of `root`.
template <class Visit> void VisitEveryLeafNode(const btDbvtNode* root, Visit visit) {
  VisitLeafNodes(
      root, [](const btDbvtNode*) { return true; },
      [&](const btDbvtNode* leaf) {
        visit(leaf);
        return true;
      });
}

// The same, calling `visit(leaf_data)`.
template <class Visit> bool VisitLeavesInBox(const btDbvtNode* root, const btDbvtVolume& box, Visit visit) {
  return VisitLeafNodesInBox(root, box, [&](const btDbvtNode* leaf) { return visit(leaf->data); });
}

}  // namespace hollowfen::physics_detail
