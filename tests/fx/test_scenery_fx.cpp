// Scenery effects: the grass meshes' exact shapes, and the effects as the
// shipped maps carry them (see-through trees, the hollow's chest, grass).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "fx/grass_mesh.h"
#include "fx/scenery_fx.h"
#include "fx/transparent_behind_fx.h"
#include "platform/asset_database.h"
#include "platform/canvas/canvas_group.h"
#include "platform/files.h"
#include "platform/input/input.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene.h"
#include "platform/scene_manager.h"
#include "platform/transform.h"
#include "player/player_character.h"
#include "player/the_camera.h"
#include "save/player_data.h"
#include "save/save_system.h"
#include "support/scene_steps.h"
#include "ui/storage_bar.h"
#include "world/selectable.h"

namespace hollowfen {
namespace {

// Checks the grass mesh generators against exact vertex and index counts, then loads scenes from
// the default content and watches effect components react to the player, the camera and the
// storage window. The scene tests share a fixture that loads the content, starts a scene and steps
// it with the fixed frame time below, so 50 frames make one second. They note the untouched state
// first, change one thing, step until the effect has settled and compare. Scene, assets and input
// are reached through static calls, so the fixture resets them after each test.
constexpr float kDt = 0.02f;

struct GrassCase {
  const char* what;
  std::function<std::shared_ptr<Mesh>()> make;
  size_t vertices, indices;
};

TEST(GrassMeshes, ShapesFollowSizeSpacingAndPrecision) {
  const auto grid = [](float w, float h, float s) {
    GrassMesh g;
    g.width = w, g.height = h, g.spacing = s;
    return g.CreateMesh();
  };
  const auto disc = [](float r, float s, int p) {
    GrassCircle g;
    g.radius = r, g.spacing = s, g.precision = p;
    return g.CreateMesh();
  };
  // A grid has one more vertex than cells each way: 2 / 0.5 gives 4 by 2 cells, so 5 * 3 = 15
  // vertices and 16 triangles. Each ring of a disc repeats its first spoke, so 18 sectors take 19
  // vertices. The innermost ring needs one triangle per sector and each further ring two, hence 18
  // * (6 * 6 - 3) indices for six rings.
  const GrassCase cases[] = {
      {"grid 2 x 1 by 0.5", [&] { return grid(2, 1, 0.5f); }, 15, 16 * 3},
      {"grid, halves round to even", [&] { return grid(2.5f, 1, 1); }, 3 * 2, 2 * 2 * 3},
      {"grid too fine", [&] { return grid(2, 1, 0.005f); }, 0, 0},
      {"grid without width", [&] { return grid(0, 1, 0.5f); }, 0, 0},
      {"disc of one ring, 4 sectors", [&] { return disc(1, 1, 4); }, 1 + 5, 4 * 3},
      {"disc of 6 rings, 18 sectors", [&] { return disc(3, 0.5f, 18); }, 6 * 19 + 1, 18 * (6 * 6 - 3)},
      {"disc narrower than a ring", [&] { return disc(0.2f, 1, 8); }, 1 + 9, 8 * 3},
      {"disc without sectors", [&] { return disc(1, 1, 0); }, 0, 0},
  };
  for (const GrassCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Sizes that cannot be built still give a named mesh, only an empty one, so the pointer is
    // used without a null check.
    const std::shared_ptr<Mesh> m = c.make();
    EXPECT_EQ(m->name, "GrassMesh");
    EXPECT_EQ(m->vertices.size(), c.vertices);
    EXPECT_EQ(m->triangles.size(), c.indices);
    EXPECT_EQ(m->uv.size(), c.vertices);
    for (uint32_t i : m->triangles) EXPECT_LT(i, m->vertices.size());
    for (const glm::vec3& n : m->normals) EXPECT_EQ(n, glm::vec3(0, 1, 0));
  }
  // The grid is centred and its corners carry the texture's corners.
  const std::shared_ptr<Mesh> g = grid(2, 1, 0.5f);
  EXPECT_EQ(g->vertices.front(), glm::vec3(-1, 0, -0.5f));
  EXPECT_EQ(g->vertices.back(), glm::vec3(1, 0, 0.5f));
  EXPECT_EQ(g->uv.back(), glm::vec2(1, 1));
  // The first cell's triangles, as the grass material's winding expects.
  EXPECT_EQ((std::vector<uint32_t>(g->triangles.begin(), g->triangles.begin() + 6)),
            (std::vector<uint32_t>{0, 6, 1, 0, 5, 6}));
  const std::shared_ptr<Mesh> d = disc(1, 1, 4);
  EXPECT_EQ((std::vector<uint32_t>(d->triangles.begin(), d->triangles.begin() + 3)), (std::vector<uint32_t>{0, 2, 1}));
  // Vertex 0 is the hub, so the rim starts at vertex 1, on the +x axis.
  EXPECT_NEAR(d->vertices[1].x, 1.0f, 1e-6f);
  EXPECT_NEAR(d->vertices[5].x, 1.0f, 1e-5f);  // the last spoke closes the disc
}

class ShippedFx : public ::testing::Test {
 protected:
  // The process id in the folder name keeps test processes that run side by side out of each
  // other's save data.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("hf_fx_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    Files::SetDataFolder(dir_);
    AssetDatabase::Load(HOLLOWFEN_DEFAULT_CONTENT);
    Input::Reset();
    Input::SetScreenSize(1280, 720);
  }
  // The scene goes before the asset database it was loaded from, and the folder is deleted only
  // after Files has stopped using it.
  void TearDown() override {
    SceneManager::Unload();
    PlayerData::Unload();
    SaveSystem::Reset();
    AssetDatabase::Clear();
    Input::Reset();
    Files::ResetDataFolder();
    std::filesystem::remove_all(dir_);
  }
  void Start(const char* scene) {
    ASSERT_TRUE(SceneManager::Load(scene));
    Frames(5);
  }
  void Frames(int n) { hollowfen::testing_support::StepFrames(n, kDt); }
  // Moves the camera along with the player, because the fade depends on where both stand relative
  // to the tree.
  static void PutPlayer(const glm::vec3& p) {
    PlayerCharacter::Get()->transform().SetPosition(p);
    TheCamera::Get()->MoveToTarget(p);
  }
  std::filesystem::path dir_;
};

TEST_F(ShippedFx, ATreeBetweenTheCameraAndThePlayerTurnsHalfSeeThrough) {
  Start("Meadow");
  ASSERT_GT(TransparentBehindFX::GetAll().size(), 30u) << "the meadow's trees do not fade";
  TransparentBehindFX* tree = TransparentBehindFX::GetAll().front();
  MeshRenderer* part = tree->renders.front().get();
  ASSERT_NE(part, nullptr);
  // A copy, not a reference: the renderer's own material is changed by the fade, and this one must
  // keep the values to compare with.
  const Material opaque = part->materials.front();
  const glm::vec3 at = tree->transform().position();
  const glm::vec3 ahead = TheCamera::Get()->GetFacingFront();

  struct Stand {
    const char* what;
    glm::vec3 player;
    bool faded;
  };
  // The order matters: the first stand fades the tree, so the second also proves that the fade is
  // undone. The third lies on the same side as the first and differs only in distance.
  const Stand stands[] = {
      {"3 beyond it, the tree on the camera's side", at + ahead * 3.0f, true},
      {"3 before it, the tree beyond the player", at - ahead * 3.0f, false},
      {"6 beyond it, out of range", at + ahead * 6.0f, false},
  };
  for (const Stand& s : stands) {
    SCOPED_TRACE(s.what);
    PutPlayer(s.player);
    // 20 frames are 0.4 s, time enough for the fade to finish in either direction.
    Frames(20);
    EXPECT_EQ(tree->IsTransparent(), s.faded);
    const Material& now = part->materials.front();
    EXPECT_EQ(now.blend_mode, s.faded ? BlendMode::Fade : opaque.blend_mode);
    EXPECT_FLOAT_EQ(now.color.w, s.faded ? opaque.color.w * 0.5f : opaque.color.w);
  }
}

TEST_F(ShippedFx, TheHollowsChestOpensWhileItsBoxIsShownAndClosesAfter) {
  Start("Hollow");
  ChestAnim* chest = SceneManager::Current()->FindObjectOfType<ChestAnim>();
  ASSERT_NE(chest, nullptr) << "the hollow has no chest";
  ASSERT_NE(chest->chest_lid.get(), nullptr);
  // Taken before the window exists. Later angles are measured from this pose, so the lid may rest
  // at any rotation in the scene.
  const glm::quat closed = chest->chest_lid->transform().localRotation();
  const std::string uid = chest->GetComponent<Selectable>()->GetUID();
  ASSERT_FALSE(uid.empty());
  PutPlayer(chest->transform().position() + glm::vec3(0, 0, 1.2f));

  // The storage window, as the HUD carries it once storage opens from the world.
  GameObject* window = SceneManager::Current()->CreateObject("StorageWindow");
  window->AddComponent<CanvasGroup>();
  StorageBar* bar = window->AddComponent<StorageBar>();
  Frames(2);
  bar->ShowStorage(uid, 4);
  Frames(30);
  const float open_angle =
      glm::degrees(glm::angle(glm::inverse(closed) * chest->chest_lid->transform().localRotation()));
  EXPECT_NEAR(open_angle, 90.0f, 1.0f);
  // The window stays open but now shows another box, so the chest must compare the id and not
  // merely ask whether storage is visible.
  bar->ShowStorage("someone_elses_box", 4);
  // Only 0.06 s, to catch the lid on its way; the 40 frames further down let it arrive.
  Frames(3);
  const float closing = glm::degrees(glm::angle(glm::inverse(closed) * chest->chest_lid->transform().localRotation()));
  EXPECT_GT(closing, 5.0f) << "the lid should swing shut, not snap";
  EXPECT_LT(closing, open_angle);
  Frames(40);
  EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(closed) * chest->chest_lid->transform().localRotation())), 0.0f,
              1.0f);
}

TEST_F(ShippedFx, GrassIsBuiltAndSwaysAndEffectsRemoveThemselves) {
  for (const char* scene : {"Meadow", "Hollow"}) {
    SCOPED_TRACE(scene);
    Start(scene);
    int patches = 0;
    for (MeshFilter* f : SceneManager::Current()->FindObjectsOfType<MeshFilter>()) {
      // Other objects have mesh filters too; only those with one of the two grass generators count
      // as patches.
      if (!f->GetComponent<GrassMesh>() && !f->GetComponent<GrassCircle>()) continue;
      ++patches;
      ASSERT_NE(f->mesh(), nullptr);
      EXPECT_GT(f->mesh()->triangles.size(), 0u);
      EXPECT_GT(f->GetComponent<MeshRenderer>()->material().sway, 0.0f);
    }
    EXPECT_GE(patches, 3);
  }

  GameObject* puff = SceneManager::Current()->CreateObject("Puff");
  // Starts as false so that finding it true two frames later shows it was switched on.
  puff->AddComponent<MeshRenderer>()->receive_shadows = false;
  puff->AddComponent<SpriteShadow>();
  puff->AddComponent<SpawnFX>()->lifetime = 0.5f;
  Frames(2);
  EXPECT_TRUE(puff->GetComponent<MeshRenderer>()->receive_shadows);
  Ref<GameObject> held(puff);
  // With the two frames before, 12 frames or 0.24 s have passed, short of the 0.5 s lifetime. The
  // next 30 bring it to 0.84 s, well past it.
  Frames(10);
  EXPECT_NE(held.get(), nullptr);
  Frames(30);
  EXPECT_EQ(held.get(), nullptr) << "the effect outlived its lifetime";
}

}  // namespace
}  // namespace hollowfen
