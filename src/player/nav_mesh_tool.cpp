/*
 * Answers path requests on the calling thread: CalculatePath queues a request, CalculateThread
 * takes the front one and solves it, and the callback runs before CalculatePath returns. The queue
 * locks its mutex separately for each push, pop and size call.
 */
#include "player/nav_mesh_tool.h"

#include <utility>

#include "platform/navigation/nav_mesh.h"

namespace hollowfen {

void NavMeshTool::RequestQueue::Push(std::shared_ptr<NavMeshToolPath> request) {
  std::lock_guard lock(mutex_);
  items_.push_back(std::move(request));
}

std::shared_ptr<NavMeshToolPath> NavMeshTool::RequestQueue::Pop() {
  std::lock_guard lock(mutex_);
  // Null means empty, which CalculateThread takes as nothing to do.
  if (items_.empty()) return nullptr;
  std::shared_ptr<NavMeshToolPath> front = std::move(items_.front());
  items_.pop_front();
  return front;
}

size_t NavMeshTool::RequestQueue::size() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

NavMeshTool::RequestQueue& NavMeshTool::thread_list() {
  static RequestQueue queue;
  return queue;
}

void NavMeshTool::CalculatePath(const glm::vec3& from, const glm::vec3& to, int layerMask,
                                const Callback& callback) {
  auto request = std::make_shared<NavMeshToolPath>();
  request->from = from;
  request->to = to;
  request->layerMask = layerMask;
  thread_list().Push(request);
  CalculateThread();
  if (callback) callback(*request);
}

void NavMeshTool::CalculateThread() {
  std::shared_ptr<NavMeshToolPath> request = thread_list().Pop();
  if (!request) return;
  NavPath result;
  const NavMesh* nav = NavMesh::Current();
  const bool found = nav && nav->CalculatePath(request->from, request->to, request->layerMask, result);
  // Only a complete route is a success, but whatever corners the search left are still handed
  // over. completed means processed, not found: it is set even without a current mesh.
  request->success = found && result.status == NavPathStatus::Complete;
  request->path = std::move(result.corners);
  request->completed = true;
}

}  // namespace hollowfen
