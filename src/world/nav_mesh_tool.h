#pragma once
// Walking paths for the player and the creatures, from the current scene's
// navigation mesh. Every CalculatePath call queues one request, processes one
// and hands its own request to the callback, answered, before it returns. When
// several threads ask at once a caller may process another's request; it then
// waits until its own answer has been published by whoever took it.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <glm/glm.hpp>

namespace hollowfen {

// One request and, once processed, its result.
struct NavMeshToolPath {
  glm::vec3 from{0.0f};
  glm::vec3 to{0.0f};
  int layerMask = 0;       // bit i allows navigation area i
  bool completed = false;  // written once, under the tool's lock, with the answer
  bool success = false;    // a complete path reaches `to`; partial counts as failure
  // Corners in walking order, start to end; kept also when success is false,
  // empty when no path was found.
  std::vector<glm::vec3> path;
};

class NavMeshTool {
 public:
  // Called with the request; the receiver may copy or take its corners.
  using Callback = std::function<void(NavMeshToolPath&)>;

  // A first-in-first-out queue safe for any number of producers and consumers.
  class RequestQueue {
   public:
    void Push(std::shared_ptr<NavMeshToolPath> request);
    std::shared_ptr<NavMeshToolPath> Pop();  // null when empty
    size_t size() const;

   private:
    mutable std::mutex mutex_;
    std::deque<std::shared_ptr<NavMeshToolPath>> items_;
  };

  static void CalculatePath(const glm::vec3& from, const glm::vec3& to, int layerMask,
                            const Callback& callback = nullptr);
  // Processes the oldest queued request, if any; false when the queue was empty.
  static bool CalculateThread();

  // Created empty on first use; lives as long as the program.
  static RequestQueue& thread_list();
};

}  // namespace hollowfen
