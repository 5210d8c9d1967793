#include "world/nav_mesh_tool.h"

#include <condition_variable>
#include <utility>

#include "platform/navigation/nav_mesh.h"

namespace hollowfen {

void NavMeshTool::RequestQueue::Push(std::shared_ptr<NavMeshToolPath> request) {
  std::lock_guard lock(mutex_);
  items_.push_back(std::move(request));
}

std::shared_ptr<NavMeshToolPath> NavMeshTool::RequestQueue::Pop() {
  std::lock_guard lock(mutex_);
  if (items_.empty()) return nullptr;
  std::shared_ptr<NavMeshToolPath> front = std::move(items_.front());
  items_.pop_front();
  return front;
}

size_t NavMeshTool::RequestQueue::size() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

namespace {

// Answers are published under this lock, so a caller waiting on a request that
// another thread took reads a finished result, never one being written.
std::mutex& AnswerMutex() {
  static std::mutex mutex;
  return mutex;
}

std::condition_variable& AnswerSignal() {
  static std::condition_variable signal;
  return signal;
}

bool Answered(const NavMeshToolPath& request) {
  std::lock_guard lock(AnswerMutex());
  return request.completed;
}

}  // namespace

NavMeshTool::RequestQueue& NavMeshTool::thread_list() {
  static RequestQueue queue;
  return queue;
}

void NavMeshTool::CalculatePath(const glm::vec3& from, const glm::vec3& to, int layerMask, const Callback& callback) {
  auto request = std::make_shared<NavMeshToolPath>();
  request->from = from;
  request->to = to;
  request->layerMask = layerMask;
  thread_list().Push(request);
  CalculateThread();
  // Ours may have been taken by another caller: help with the queue while it
  // holds anything, then wait for whoever took ours to publish the answer.
  while (!Answered(*request)) {
    if (CalculateThread()) continue;
    std::unique_lock lock(AnswerMutex());
    AnswerSignal().wait(lock, [&] { return request->completed; });
  }
  if (callback) callback(*request);
}

bool NavMeshTool::CalculateThread() {
  std::shared_ptr<NavMeshToolPath> request = thread_list().Pop();
  if (!request) return false;
  NavPath result;
  const NavMesh* nav = NavMesh::Current();
  const bool found = nav && nav->CalculatePath(request->from, request->to, request->layerMask, result);
  {
    std::lock_guard lock(AnswerMutex());
    request->success = found && result.status == NavPathStatus::Complete;
    request->path = std::move(result.corners);
    request->completed = true;
  }
  AnswerSignal().notify_all();
  return true;
}

}  // namespace hollowfen
