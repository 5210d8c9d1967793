// The canvas: layout and scaling, the draw list and fills, pointer events and
// the over-the-UI test, all through real scenes stepped frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/canvas/canvas_group.h"
#include "platform/canvas/event_system.h"
#include "platform/canvas/ui_button.h"
#include "platform/canvas/ui_draw_list.h"
#include "platform/canvas/ui_image.h"
#include "platform/canvas/ui_rect.h"
#include "platform/canvas/ui_text.h"
#include "platform/input/input.h"
#include "platform/scene.h"
#include "platform/time.h"

using namespace hollowfen;

namespace {

// Exercises the canvas from layout to input by building small scenes and stepping them. CanvasTest
// creates a scene with one canvas, and its helpers place rectangles in canvas units and inject one
// frame of input at a time. Probe components on the targets write the events they receive through
// this pointer into the fixture's log, which tests take and compare in order. Layout tests read
// rectangles directly, and drawing tests inspect collected commands or the triangles made from
// them. The pointer is valid just between SetUp and TearDown.
std::vector<std::string>* g_log = nullptr;

// Writes every pointer event it hears into the test's log.
class Probe : public Component,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerEnterHandler,
              public IPointerExitHandler,
              public IPointerClickHandler,
              public IUICommandHandler {
 public:
  void OnPointerDown(const PointerEventData& e) override { Log("down", e); }
  void OnPointerUp(const PointerEventData& e) override { Log("up", e); }
  void OnPointerEnter(const PointerEventData& e) override { Log("enter", e); }
  void OnPointerExit(const PointerEventData& e) override { Log("exit", e); }
  void OnPointerClick(const PointerEventData& e) override { Log("click", e); }
  // Returning true claims the command. The log line names the object that took it, as in "command
  // ClickOK Window".
  bool OnUICommand(const std::string& command) override {
    g_log->push_back("command " + command + " " + gameObject().name);
    return true;
  }

 private:
  // Adds a button suffix for non-primary buttons and a finger suffix for ids of zero and up, so
  // plain mouse events stay short. A right-button press reads "down Slot b1" and a touch reads
  // "enter Slot f3".
  void Log(const char* what, const PointerEventData& e) {
    std::string line = std::string(what) + " " + gameObject().name;
    if (e.button != 0) line += " b" + std::to_string(e.button);
    if (e.pointer_id >= 0) line += " f" + std::to_string(e.pointer_id);
    g_log->push_back(line);
  }
};

// Owns the scene, its root canvas and the event log. A typical pointer test builds targets, moves
// or presses through the frame helpers, then takes the log, so each comparison covers what
// happened since the last one.
class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log = &log_;
    scene_ = std::make_unique<Scene>("UI");
    canvas_ = scene_->CreateObject("Canvas")->AddComponent<Canvas>();
  }
  void TearDown() override {
    // The scene goes first, while the log pointer is still set, so a Probe that hears an event
    // during teardown has somewhere to write.
    scene_.reset();
    g_log = nullptr;
  }

  // An object with a rectangle of `size` whose top-left corner sits at `pos`
  // from the parent's top-left corner (canvas units).
  GameObject* Box(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size) {
    GameObject* go = scene_->CreateObject(name, parent ? parent : &canvas_->gameObject());
    auto* rect = go->AddComponent<UIRect>();
    // The pivot has to be the top-left corner for `pos` to mean that corner. With the default
    // centred pivot the same position would place the middle of the box.
    rect->pivot = glm::vec2(0.0f);
    rect->SetAnchored(glm::vec2(0.0f), pos, size);
    return go;
  }
  // The image makes the box something the pointer can hit, and the Probe reports what it hears. A
  // bare Box has neither, so it groups children without catching the pointer.
  GameObject* Target(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size) {
    GameObject* go = Box(name, parent, pos, size);
    go->AddComponent<UIImage>();
    go->AddComponent<Probe>();
    return go;
  }

  // One frame: last frame's flags end, `feed` injects this frame's input.
  void Frame(const std::function<void()>& feed = {}) {
    // Must come before the feed: it ends the previous frame's press and release flags, and would
    // wipe newly injected ones if called after. The step then delivers the events.
    Input::BeginFrame();
    if (feed) feed();
    scene_->Step(0.02f);
  }
  void Move(float x, float y) {
    Frame([=] { Input::PointerMove(x, y); });
  }
  // Spends a whole frame on one change, so a press and its release through this helper fall in
  // separate frames.
  void Button(int b, bool down) {
    Frame([=] { Input::Button(b, down); });
  }
  // Hands over the lines gathered so far and leaves the log empty for the next comparison.
  std::vector<std::string> TakeLog() { return std::exchange(log_, {}); }

  std::unique_ptr<Scene> scene_;
  // Owned by the scene, and dangling once TearDown has reset it.
  Canvas* canvas_ = nullptr;
  std::vector<std::string> log_;
};

void ExpectRect(const ScreenRect& r, glm::vec2 pos, glm::vec2 size) {
  EXPECT_NEAR(r.position.x, pos.x, 1e-3f);
  EXPECT_NEAR(r.position.y, pos.y, 1e-3f);
  EXPECT_NEAR(r.size.x, size.x, 1e-3f);
  EXPECT_NEAR(r.size.y, size.y, 1e-3f);
}

// Sums the triangles of a plain three-vertices-each list, using half the cross product of two
// edges. The absolute value makes winding irrelevant. Overlaps count twice, so a matching total
// together with the bounds check catches both gaps and doubled pieces.
float Area(const std::vector<UIVertex>& tris) {
  float area = 0;
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    const glm::vec2 a = tris[i + 1].position - tris[i].position, b = tris[i + 2].position - tris[i].position;
    area += std::abs(a.x * b.y - a.y * b.x) * 0.5f;
  }
  return area;
}

// ---------------------------------------------------------------- layout

TEST_F(CanvasTest, ScaleFactorBlendsWidthAndHeightMatch) {
  struct Case {
    int w, h;
    float match;
    float scale;
  };
  // The canvas is designed for 1280 x 720. Match 0 follows the width and match 1 the height, and
  // values between blend the ratios geometrically: at 1920 x 720 they are 1.5 and 1, so 0.5 gives
  // sqrt(1.5), about 1.225, and not the plain average of 1.25.
  const Case cases[] = {
      {1280, 720, 0.5f, 1.0f}, {2560, 1440, 0.5f, 2.0f}, {640, 360, 0.0f, 0.5f},
      {1920, 720, 0.0f, 1.5f}, {1920, 720, 1.0f, 1.0f},  {1920, 720, 0.5f, std::sqrt(1.5f)},
  };
  for (const Case& c : cases) {
    Input::SetScreenSize(c.w, c.h);
    canvas_->match_width_or_height = c.match;
    EXPECT_NEAR(canvas_->GetScaleFactor(), c.scale, 1e-5f) << c.w << "x" << c.h << " match " << c.match;
  }
  // With screen scaling off, the fixed factor is used whatever the screen size; the last case's
  // 1920 x 720 is still set here.
  canvas_->scale_with_screen_size = false;
  canvas_->scale_factor = 3;
  EXPECT_FLOAT_EQ(canvas_->GetScaleFactor(), 3.0f);
}

TEST_F(CanvasTest, AnchorsPivotsAndSizesAtTwoScreenSizes) {
  // A 200 x 80 panel in the bottom-right corner, 10 units in from both edges,
  // and a child that fills it less a 5-unit margin.
  GameObject* panel = scene_->CreateObject("Panel", &canvas_->gameObject());
  auto* rect = panel->AddComponent<UIRect>();
  // Anchors and pivot all sit at the bottom-right corner, since y grows downwards. The negative
  // position then pulls the panel inwards: 1280 - 10 - 200 = 1070 and 720 - 10 - 80 = 630.
  rect->anchor_min = rect->anchor_max = rect->pivot = glm::vec2(1.0f);
  rect->anchored_position = glm::vec2(-10.0f);
  rect->size_delta = glm::vec2(200.0f, 80.0f);
  GameObject* inner = scene_->CreateObject("Inner", panel);
  inner->AddComponent<UIRect>()->SetStretched(5.0f);
  // Centred on the top edge of the canvas.
  GameObject* top = scene_->CreateObject("Top", &canvas_->gameObject());
  auto* top_rect = top->AddComponent<UIRect>();
  // The pivot is left at its centred default, so (0, 40) places the middle. Half the size comes
  // off each way: 640 - 50 = 590 and 40 - 10 = 30.
  top_rect->SetAnchored({0.5f, 0.0f}, {0.0f, 40.0f}, {100.0f, 20.0f});

  Input::SetScreenSize(1280, 720);
  ExpectRect(rect->GetScreenRect(), {1070, 630}, {200, 80});
  ExpectRect(inner->GetComponent<UIRect>()->GetScreenRect(), {1075, 635}, {190, 70});
  ExpectRect(top_rect->GetScreenRect(), {590, 30}, {100, 20});

  // Twice the reference size gives scale 2, so each screen rectangle doubles in position and size
  // while the canvas itself stays 1280 x 720 units.
  Input::SetScreenSize(2560, 1440);
  ExpectRect(rect->GetScreenRect(), {2140, 1260}, {400, 160});
  ExpectRect(inner->GetComponent<UIRect>()->GetScreenRect(), {2150, 1270}, {380, 140});
  ExpectRect(top_rect->GetScreenRect(), {1180, 60}, {200, 40});
  EXPECT_EQ(canvas_->ScreenToCanvas({200, 100}), glm::vec2(100, 50));
  EXPECT_EQ(canvas_->CanvasToScreen({100, 50}), glm::vec2(200, 100));
  EXPECT_EQ(canvas_->GetCanvasSize(), glm::vec2(1280, 720));
}

TEST_F(CanvasTest, TransformScaleGrowsARectAndItsChildrenAboutThePivot) {
  GameObject* slot = Box("Slot", nullptr, {100, 100}, {40, 40});
  slot->GetComponent<UIRect>()->pivot = glm::vec2(0.5f);
  // Box placed the corner, so changing the pivot alone would shift the slot. Moving the position
  // to the centre keeps it covering 100 to 140.
  slot->GetComponent<UIRect>()->anchored_position = glm::vec2(120, 120);  // centre at (120, 120)
  GameObject* icon = scene_->CreateObject("Icon", slot);
  icon->AddComponent<UIRect>()->SetStretched(10.0f);
  slot->transform().SetLocalScale({2, 2, 1});
  // Doubling about the centre turns a half-size of 20 into 40, so the slot spans 80 to 160. The
  // icon's 20-unit square inside the margin becomes 40 wide and starts at 120 - 20 = 100.
  ExpectRect(slot->GetComponent<UIRect>()->GetScreenRect(), {80, 80}, {80, 80});
  ExpectRect(icon->GetComponent<UIRect>()->GetScreenRect(), {100, 100}, {40, 40});
}

// ---------------------------------------------------------------- drawing

TEST_F(CanvasTest, DrawListFollowsHierarchyAndFadesGroups) {
  // Scale 2, so the expected positions, sizes and font size below are twice the canvas values.
  Input::SetScreenSize(2560, 1440);
  GameObject* back = Box("Back", nullptr, {0, 0}, {100, 100});
  back->AddComponent<UIImage>()->sprite = "Icons/back.png";
  GameObject* panel = Box("Panel", nullptr, {10, 10}, {50, 50});
  panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
  auto* label = Box("Label", panel, {5, 5}, {40, 10})->AddComponent<UIText>();
  label->text = "DAY 1";
  label->font_size = 12;
  label->color = {1, 0, 0, 0.8f};
  Box("Empty", panel, {0, 0}, {1, 1})->AddComponent<UIText>();  // no text: nothing drawn
  // A disabled component and, on the next line, an inactive object are two separate ways to be
  // left out of the list.
  Box("Off", panel, {0, 0}, {1, 1})->AddComponent<UIImage>()->SetEnabled(false);
  Box("Hidden", panel, {0, 0}, {1, 1})->AddComponent<UIImage>()->gameObject().SetActive(false);
  auto* bar = Box("Bar", panel, {0, 40}, {50, 10})->AddComponent<UIImage>();
  bar->fill_method = UIFillMethod::Horizontal;
  bar->fill_amount = 0;  // empty fill: nothing drawn

  // A second canvas with a lower sort order draws first.
  Canvas* under = scene_->CreateObject("Under")->AddComponent<Canvas>();
  under->sort_order = -1;
  scene_->CreateObject("Sky", &under->gameObject())->AddComponent<UIImage>();

  std::vector<UIDrawCommand> cmds;
  CollectUIDrawCommands(cmds);
  // Three survive: the sky from the lower canvas, the back image and the label. Each of the other
  // elements is dropped for its own reason.
  ASSERT_EQ(cmds.size(), 3u);
  EXPECT_EQ(cmds[0].source->gameObject().name, "Sky");
  EXPECT_EQ(cmds[1].sprite, "Icons/back.png");
  ExpectRect({cmds[1].position, cmds[1].size}, {0, 0}, {200, 200});
  EXPECT_EQ(cmds[2].kind, UIDrawKind::Text);
  EXPECT_EQ(cmds[2].text, "DAY 1");
  EXPECT_FLOAT_EQ(cmds[2].font_size, 24.0f);
  // The group's alpha multiplies the element's own: 0.8 x 0.5 = 0.4.
  EXPECT_FLOAT_EQ(cmds[2].color.w, 0.4f);
  // Offsets add up through the parent before scaling: (10 + 5) x 2 = 30.
  ExpectRect({cmds[2].position, cmds[2].size}, {30, 30}, {80, 20});

  // Fully faded groups draw nothing at all.
  panel->GetComponent<CanvasGroup>()->alpha = 0;
  cmds.clear();
  CollectUIDrawCommands(cmds);
  // The label is gone, leaving the sky and the back image, which lie outside the faded group.
  EXPECT_EQ(cmds.size(), 2u);
}

TEST_F(CanvasTest, FillsCutTheRectangle) {
  UIDrawCommand img;
  img.position = {100, 200};
  img.size = {100, 100};
  struct Case {
    UIFillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float area;
    glm::vec2 lo, hi;  // bounds of every vertex
  };
  // The rectangle covers 10000 square pixels, so an amount of 0.25 should leave 2500. Method None
  // ignores its 0.3 and keeps the full area. The one-eighth radial fill is the triangle between
  // the centre, the middle of the top edge and the top-right corner: 50 x 50 / 2 = 1250.
  const Case cases[] = {
      {UIFillMethod::None, 0, true, 0.3f, 10000, {100, 200}, {200, 300}},
      {UIFillMethod::Horizontal, 0, true, 0.25f, 2500, {100, 200}, {125, 300}},
      {UIFillMethod::Horizontal, 1, true, 0.25f, 2500, {175, 200}, {200, 300}},
      {UIFillMethod::Vertical, 0, true, 0.5f, 5000, {100, 250}, {200, 300}},  // from the bottom
      {UIFillMethod::Vertical, 1, true, 0.5f, 5000, {100, 200}, {200, 250}},
      {UIFillMethod::Radial360, 2, true, 0.25f, 2500, {150, 200}, {200, 250}},   // top, clockwise: top-right
      {UIFillMethod::Radial360, 2, false, 0.25f, 2500, {100, 200}, {150, 250}},  // counter-clockwise: top-left
      {UIFillMethod::Radial360, 0, true, 0.5f, 5000, {100, 200}, {150, 300}},    // bottom, clockwise: left half
      {UIFillMethod::Radial360, 2, true, 0.125f, 1250, {150, 200}, {200, 250}},
      {UIFillMethod::Radial360, 2, true, 1.0f, 10000, {100, 200}, {200, 300}},
  };
  for (const Case& c : cases) {
    img.fill_method = c.method;
    img.fill_origin = c.origin;
    img.fill_clockwise = c.clockwise;
    img.fill_amount = c.amount;
    std::vector<UIVertex> tris;
    AppendImageTriangles(img, tris);
    SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(c.method) << " origin " << c.origin << " amount "
                                    << c.amount << " cw " << c.clockwise);
    // Fatal, because the vertices make sense just in complete groups of three.
    ASSERT_EQ(tris.size() % 3, 0u);
    EXPECT_NEAR(Area(tris), c.area, 0.5f);
    for (const UIVertex& v : tris) {
      EXPECT_GE(v.position.x, c.lo.x - 1e-3f);
      EXPECT_GE(v.position.y, c.lo.y - 1e-3f);
      EXPECT_LE(v.position.x, c.hi.x + 1e-3f);
      EXPECT_LE(v.position.y, c.hi.y + 1e-3f);
      // Texture coordinates follow the position inside the full rectangle, so a fill crops the
      // picture instead of squeezing it: a cut at x = 125 has u = 0.25.
      EXPECT_NEAR(v.uv.x, (v.position.x - 100) / 100, 1e-5f);
      EXPECT_NEAR(v.uv.y, (v.position.y - 200) / 100, 1e-5f);
    }
  }
  img.fill_method = UIFillMethod::Radial360;
  // Zero must give no vertices at all, not triangles of zero area.
  img.fill_amount = 0;
  std::vector<UIVertex> none;
  AppendImageTriangles(img, none);
  EXPECT_TRUE(none.empty());
}

// ---------------------------------------------------------------- pointer

TEST_F(CanvasTest, PressReleaseClickEnterAndExit) {
  GameObject* panel = Target("Panel", nullptr, {100, 100}, {300, 200});
  Target("Slot", panel, {10, 10}, {50, 50});  // screen 110..160

  Move(130, 130);
  // Entering a child also enters its parent, innermost first.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"enter Slot", "enter Panel"}));
  EXPECT_TRUE(EventSystem::IsPointerOverUI());
  EXPECT_EQ(EventSystem::hoveredObject()->name, "Slot");

  Button(0, true);
  Button(0, false);
  // Press, release and click go to the slot alone. The panel has a Probe too but hears none of
  // them.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"down Slot", "up Slot", "click Slot"}));

  // Pressed on the slot, released beside it: the release goes to the slot, no click.
  Button(1, true);
  // Still inside the panel, which spans 100 to 400 across and 100 to 300 down, so the slot is
  // exited and the panel is not.
  Move(300, 250);
  Button(1, false);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"down Slot b1", "exit Slot", "up Slot b1"}));

  // A press and release within one frame still give both, then the click.
  Move(130, 130);
  // Drops the "enter Slot" line so the next comparison holds just the press.
  TakeLog();
  Frame([] {
    Input::Button(0, true);
    Input::Button(0, false);
  });
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"down Slot", "up Slot", "click Slot"}));

  Move(1000, 600);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"exit Slot", "exit Panel"}));
  EXPECT_FALSE(EventSystem::IsPointerOverUI());
}

TEST_F(CanvasTest, TopmostTargetTakesThePointerUnlessItsGroupLetsItThrough) {
  Target("Back", nullptr, {0, 0}, {200, 200});
  GameObject* front = Target("Front", nullptr, {50, 50}, {100, 100});
  auto* text = Box("Caption", front, {0, 0}, {100, 20})->AddComponent<UIText>();
  text->raycast_target = false;  // a caption does not steal the pointer

  // This point also lies under the caption, which covers y from 50 to 70 and is drawn later; it is
  // passed over because it is no raycast target.
  EXPECT_EQ(EventSystem::Raycast({60, 60})->name, "Front");
  EXPECT_EQ(EventSystem::Raycast({20, 20})->name, "Back");
  // Nothing lies here but the canvas, which is not a target itself.
  EXPECT_EQ(EventSystem::Raycast({300, 300}), nullptr);

  auto* group = front->AddComponent<CanvasGroup>();
  // Takes the front box out of hit testing while it stays visible, so the same point now reaches
  // the box behind it.
  group->blocks_raycasts = false;
  Move(60, 60);
  Button(0, true);
  Button(0, false);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"enter Back", "down Back", "up Back", "click Back"}));

  // A group on the canvas that blocks nothing leaves the pointer to the world.
  canvas_->gameObject().AddComponent<CanvasGroup>()->blocks_raycasts = false;
  // The canvas-level setting reaches down to the back box, which would otherwise be hit here.
  EXPECT_FALSE(EventSystem::IsScreenPointOverUI({20, 20}));
}

TEST_F(CanvasTest, TouchesAreTheirOwnPointers) {
  Target("Slot", nullptr, {100, 100}, {50, 50});
  // One frame is enough for both enter and down, since a finger has no hovering phase before it
  // lands.
  Frame([] { Input::Touch(3, TouchPhase::Began, {120, 120}); });
  EXPECT_TRUE(EventSystem::IsPointerOverUI(3));
  // An id that has no pointer counts as not over the UI.
  EXPECT_FALSE(EventSystem::IsPointerOverUI(4));
  // The release and click belong to this frame; the exit comes in the following one, which is why
  // an empty frame is stepped before the log is read.
  Frame([] { Input::Touch(3, TouchPhase::Ended, {120, 120}); });
  Frame();  // the pointer the finger left behind hovers nothing
  EXPECT_EQ(TakeLog(),
            (std::vector<std::string>{"enter Slot f3", "down Slot f3", "up Slot f3", "click Slot f3", "exit Slot f3"}));
}

TEST_F(CanvasTest, ButtonsClickWithThePrimaryButtonWhileInteractable) {
  GameObject* window = Box("Window", nullptr, {0, 0}, {400, 400});
  // The window has no image, so the pointer cannot hit it; it is here to receive the command sent
  // up from the button.
  window->AddComponent<Probe>();
  GameObject* ok = Box("OK", window, {100, 100}, {80, 30});
  // Gives the button the area that the pointer hits.
  ok->AddComponent<UIImage>();
  auto* button = ok->AddComponent<UIButton>();
  button->command = "ClickOK";
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });

  // Three frames: move onto the button, press, release.
  auto click = [&](int b) {
    Move(120, 110);
    Button(b, true);
    Button(b, false);
  };
  click(0);
  EXPECT_EQ(clicks, 1);
  // The secondary button must leave both the click count and the command count below unchanged.
  click(1);
  EXPECT_EQ(clicks, 1);
  // The command climbs to the window, which takes it.
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "command ClickOK Window"), 1);

  // The group sits on the parent, so the block is inherited by the button.
  window->AddComponent<CanvasGroup>()->interactable = false;
  click(0);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->IsInteractable());
}

}  // namespace

// The pointer finds a target however it came to be live or stopped being one:
// the hit test only enters the parts of the tree that lead to a live target.
TEST_F(CanvasTest, TargetsHitAsTheyComeAndGo) {
  GameObject* panel = Box("Panel", nullptr, {0, 0}, {400, 400});
  for (int i = 0; i < 3; ++i) Box("Empty" + std::to_string(i), panel, {0, 0}, {400, 400});
  // The row is created first, as the argument, and places the deep box at 100 to 150 on both axes,
  // which contains the tested point. Neither has a graphic yet, so nothing can be hit.
  GameObject* deep = Box("Deep", Box("Row", panel, {100, 100}, {200, 200}), {0, 0}, {50, 50});
  GameObject* back = Target("Back", nullptr, {0, 0}, {400, 400});  // drawn after the panel
  back->SetActive(false);
  auto hit = [&]() -> std::string {
    Frame();  // the hit test remembers its answer for one frame
    GameObject* go = EventSystem::Raycast({110, 110});
    return go ? go->name : "none";
  };
  EXPECT_EQ(hit(), "none");

  auto* image = deep->AddComponent<UIImage>();  // added to a live object
  EXPECT_EQ(hit(), "Deep");
  // Toggles each switch in turn, on the component, its raycast flag and an ancestor object, and
  // checks that the target both vanishes and returns.
  image->SetEnabled(false);
  EXPECT_EQ(hit(), "none");
  image->SetEnabled(true);
  image->raycast_target = false;  // switched off while live
  EXPECT_EQ(hit(), "none");
  image->raycast_target = true;
  EXPECT_EQ(hit(), "Deep");
  panel->SetActive(false);
  EXPECT_EQ(hit(), "none");
  panel->SetActive(true);
  EXPECT_EQ(hit(), "Deep");
  back->SetActive(true);  // later in draw order: on top
  EXPECT_EQ(hit(), "Back");
  // Removing the covering object must uncover the target below it without any change to that
  // target.
  scene_->DestroyImmediate(back);
  EXPECT_EQ(hit(), "Deep");
  // The label has no text and so would draw nothing, yet it still takes the pointer by default.
  auto* text = Box("Label", deep, {0, 0}, {50, 50})->AddComponent<UIText>();
  EXPECT_EQ(hit(), "Label");
  // Destroys just the component. The label object remains but no longer offers a target, so the
  // hit falls to its parent.
  scene_->DestroyImmediate(text);
  EXPECT_EQ(hit(), "Deep");
  // Takes the leftover label object with it, leaving the panel with no live target.
  scene_->DestroyImmediate(deep);
  EXPECT_EQ(hit(), "none");
}
