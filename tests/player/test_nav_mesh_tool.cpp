// Path requests over a real navigation mesh of the current scene.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "platform/nav_test_world.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/scene.h"
#include "world/nav_mesh_tool.h"

using namespace hollowfen;
using namespace hollowfen::navtest;

namespace {

// Asks NavMeshTool for paths over a small baked world and checks the answer each request carries
// back. CalculatePath queues a request, has it processed and hands it to the callback before
// returning, so the tests read results at once without waiting. CalculateThread is the step that
// empties the queue, and it can also be called directly. The scene belongs to the fixture, so each
// test bakes its own mesh and may clear it without affecting the others.
class NavMeshToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NavBakeInput world;
    AddFloor(world, {-10, -5}, {10, 5});
    AddFloor(world, {15, -5}, {25, 5});  // an island across a gap
    ASSERT_TRUE(scene.Service<NavMesh>().Bake(world, scene.settings));
  }
  Scene scene{"paths"};
};

TEST_F(NavMeshToolTest, CompletePathSucceedsWithItsCorners) {
  int calls = 0;
  NavMeshToolPath seen;
  NavMeshTool::CalculatePath({-5, 0, 0}, {5, 0, 3}, 1, [&](NavMeshToolPath& p) {
    ++calls;
    seen = p;
  });
  // The count is checked with no wait in between, so the callback must run exactly once, before
  // CalculatePath returns.
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(seen.completed);
  EXPECT_TRUE(seen.success);
  EXPECT_EQ(seen.from, glm::vec3(-5, 0, 0));
  EXPECT_EQ(seen.to, glm::vec3(5, 0, 3));
  EXPECT_EQ(seen.layerMask, 1);
  // Nothing stands between the two points on the open floor, so the path is just its start and its
  // end.
  ASSERT_EQ(seen.path.size(), 2u);
  EXPECT_NEAR(seen.path.back().x, 5, 1e-4);
  EXPECT_NEAR(seen.path.back().z, 3, 1e-4);
  EXPECT_EQ(NavMeshTool::thread_list().size(), 0u);
}

TEST_F(NavMeshToolTest, PartialPathFailsButKeepsItsCorners) {
  NavMeshToolPath seen;
  // The end lies on the island, which starts at x = 15, while the first floor stops at x = 10. The
  // path therefore ends a little short of that edge, between 9.2 and 9.8.
  NavMeshTool::CalculatePath({0, 0, 0}, {20, 0, 0}, 1, [&](NavMeshToolPath& p) { seen = p; });
  EXPECT_TRUE(seen.completed);
  EXPECT_FALSE(seen.success);
  ASSERT_FALSE(seen.path.empty());
  EXPECT_NEAR(seen.path.front().x, 0, 1e-4);
  EXPECT_NEAR(seen.path.back().x, 9.5f, 0.3f);  // the near shore
}

TEST_F(NavMeshToolTest, NoPathFailsWithNoCorners) {
  struct Case {
    const char* name;
    glm::vec3 to;
    int mask;
  };
  // The first end is far past the island's edge at x = 25. The second could be reached, but a mask
  // of 0 leaves no area to walk on.
  for (const Case& c : {Case{"end off the mesh", {60, 0, 0}, 1}, Case{"no area allowed", {5, 0, 0}, 0}}) {
    SCOPED_TRACE(c.name);
    NavMeshToolPath seen;
    NavMeshTool::CalculatePath({0, 0, 0}, c.to, c.mask, [&](NavMeshToolPath& p) { seen = p; });
    EXPECT_TRUE(seen.completed);
    EXPECT_FALSE(seen.success);
    EXPECT_TRUE(seen.path.empty());
  }
  scene.Service<NavMesh>().Clear();  // a scene with no mesh at all
  NavMeshToolPath seen;
  NavMeshTool::CalculatePath({-5, 0, 0}, {5, 0, 0}, 1, [&](NavMeshToolPath& p) { seen = p; });
  EXPECT_TRUE(seen.completed);
  EXPECT_FALSE(seen.success);
}

TEST_F(NavMeshToolTest, RequestWithoutCallbackIsStillProcessed) {
  NavMeshTool::CalculatePath({-5, 0, 0}, {5, 0, 0}, 1);
  EXPECT_EQ(NavMeshTool::thread_list().size(), 0u);

  // A request queued by hand goes through CalculateThread alone.
  auto request = std::make_shared<NavMeshToolPath>();
  request->from = {-5, 0, 0};
  request->to = {5, 0, 0};
  request->layerMask = 1;
  // The test shares ownership of the request, so the results can still be read after the queue has
  // let go of it.
  NavMeshTool::thread_list().Push(request);
  NavMeshTool::CalculateThread();
  EXPECT_TRUE(request->completed);
  EXPECT_TRUE(request->success);
  NavMeshTool::CalculateThread();  // empty queue: nothing happens
  EXPECT_EQ(NavMeshTool::thread_list().size(), 0u);
}

TEST_F(NavMeshToolTest, RequestsFromManyThreadsAllComplete) {
  constexpr int kThreads = 4, kEach = 50;
  struct Tally {
    int succeeded = 0, failed = 0, pending = 0, wrong_request = 0;
  };
  // Sized before any thread starts and never resized, so the references the threads hold stay
  // valid and each thread counts in its own element without a lock.
  std::vector<Tally> tallies(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      Tally& tally = tallies[size_t(t)];
      for (int i = 0; i < kEach; ++i) {
        // Ends repeat every five requests and are the same in all threads, so the start's z, which
        // is the thread's number, tells the callers apart.
        const glm::vec3 to{5, 0, float(i % 5)};
        // The callback holds the end point and the tally by reference, and the end point lives for
        // one pass of the loop. This relies on the callback having finished when CalculatePath
        // returns.
        NavMeshTool::CalculatePath({-5, 0, float(t)}, to, 1, [&](NavMeshToolPath& p) {
          // Each caller gets its own request back, answered, whoever processed it.
          if (p.to != to || p.from.z != float(t)) ++tally.wrong_request;
          if (!p.completed) ++tally.pending;
          else if (p.success && !p.path.empty() && std::abs(p.path.back().z - to.z) < 1e-3f) ++tally.succeeded;
          else ++tally.failed;
        });
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(NavMeshTool::thread_list().size(), 0u);
  Tally total;
  for (const Tally& t : tallies) {
    total.succeeded += t.succeeded;
    total.failed += t.failed;
    total.pending += t.pending;
    total.wrong_request += t.wrong_request;
  }
  EXPECT_EQ(total.pending, 0);
  EXPECT_EQ(total.failed, 0);
  EXPECT_EQ(total.wrong_request, 0);
  // All 4 * 50 = 200 requests must be counted here. A callback that never ran would add to none of
  // the counters and show up only as a shortfall in this sum.
  EXPECT_EQ(total.succeeded, kThreads * kEach);
}

}  // namespace
