#include "platform/canvas/event_system.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/canvas/canvas_layout.h"
#include "platform/canvas/pointer_events.h"
#include "platform/canvas/ui_image.h"
#include "platform/canvas/ui_text.h"
#include "platform/game_object.h"
#include "platform/input/input.h"
#include "platform/ref.h"
#include "platform/time.h"

namespace hollowfen {

namespace {

constexpr int kMouse = -1;
constexpr int kButtons = 3;

struct Press {
  Ref<GameObject> target;  // took the press (or will take the click)
  glm::vec2 position{0.0f};
  bool active = false;
};

struct PointerState {
  std::vector<Ref<GameObject>> hover;  // the hit object, then its parents
  std::array<Press, kButtons> presses;
};

std::map<int, PointerState>& Pointers() {
  static std::map<int, PointerState> pointers;
  return pointers;
}

// Set by touches; the mouse counts again once it moves or clicks by itself.
bool& TouchMode() {
  static bool touch_mode = false;
  return touch_mode;
}

bool MouseActive() {
  if (Input::mouseDelta() != glm::vec2(0.0f)) return true;
  for (int b = 0; b < kButtons; ++b)
    if (Input::GetMouseButtonDown(b)) return true;
  return false;
}

bool HasRaycastTarget(const GameObject& go) {
  // Exact types (both are final): a compare of type records, not of names.
  static const TypeInfo* const image = &UIImage::StaticType();
  static const TypeInfo* const text = &UIText::StaticType();
  for (const auto& c : go.components()) {
    const TypeInfo* t = &c->Type();
    const bool target = (t == image && static_cast<const UIImage&>(*c).raycast_target) ||
                        (t == text && static_cast<const UIText&>(*c).raycast_target);
    if (target && c->isActiveAndEnabled()) return true;
  }
  return false;
}

// The components of `go` that hear event H, live ones only.
template <typename H> std::vector<H*> Listeners(GameObject* go) {
  std::vector<H*> out;
  if (!go) return out;
  for (const auto& c : go->components())
    if (auto* h = dynamic_cast<H*>(c.get()); h && c->isActiveAndEnabled()) out.push_back(h);
  return out;
}

// The first object from `go` up that hears event H.
template <typename H> GameObject* HandlerObject(GameObject* go) {
  for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
    if (!Listeners<H>(&t->gameObject()).empty()) return &t->gameObject();
  return nullptr;
}

// Calls every listener of `go`, guarding against the object going away mid-way.
template <typename H, typename Fn> void Send(GameObject* go, Fn&& call) {
  Ref<GameObject> guard(go);
  for (H* h : Listeners<H>(go)) {
    if (!guard) return;
    call(*h);
  }
}

std::vector<Ref<GameObject>> Chain(GameObject* hit) {
  std::vector<Ref<GameObject>> chain;
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) chain.emplace_back(&t->gameObject());
  return chain;
}

bool InChain(const std::vector<Ref<GameObject>>& chain, GameObject* go) {
  return std::any_of(chain.begin(), chain.end(), [go](const Ref<GameObject>& r) { return r.get() == go; });
}

void UpdateHover(PointerState& state, GameObject* hit, PointerEventData data) {
  std::vector<Ref<GameObject>> next = Chain(hit);
  std::vector<Ref<GameObject>> previous = std::move(state.hover);
  state.hover = next;
  data.hit = hit;
  for (const Ref<GameObject>& old : previous)
    if (GameObject* go = old.get(); go && !InChain(next, go))
      Send<IPointerExitHandler>(go, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
  for (const Ref<GameObject>& now : next)
    if (GameObject* go = now.get(); go && !InChain(previous, go))
      Send<IPointerEnterHandler>(go, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

void PressButton(PointerState& state, int button, GameObject* hit, PointerEventData data) {
  data.button = button;
  data.press_position = data.position;
  data.hit = hit;
  GameObject* target = HandlerObject<IPointerDownHandler>(hit);
  if (target) Send<IPointerDownHandler>(target, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
  else target = HandlerObject<IPointerClickHandler>(hit);
  state.presses[static_cast<size_t>(button)] = {Ref<GameObject>(target), data.position, true};
}

void ReleaseButton(PointerState& state, int button, GameObject* hit, PointerEventData data) {
  Press& press = state.presses[static_cast<size_t>(button)];
  if (!press.active) return;
  press.active = false;
  data.button = button;
  data.press_position = press.position;
  data.hit = hit;
  GameObject* target = press.target.get();
  if (!target) return;
  Send<IPointerUpHandler>(target, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  if (press.target && HandlerObject<IPointerClickHandler>(hit) == target)
    Send<IPointerClickHandler>(target, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
}

void ProcessMouse() {
  PointerState& state = Pointers()[kMouse];
  PointerEventData data;
  data.pointer_id = kMouse;
  data.position = Input::mousePosition();
  GameObject* hit = EventSystem::Raycast(data.position);
  UpdateHover(state, hit, data);
  for (int b = 0; b < kButtons; ++b) {
    const bool down = Input::GetMouseButtonDown(b), up = Input::GetMouseButtonUp(b);
    // Both in one frame: a held button was released first, a free one pressed first.
    if (down && up && Input::GetMouseButton(b)) {
      ReleaseButton(state, b, hit, data);
      PressButton(state, b, hit, data);
      continue;
    }
    if (down) PressButton(state, b, hit, data);
    if (up) ReleaseButton(state, b, hit, data);
  }
}

void ProcessTouch(const Touch& touch) {
  PointerState& state = Pointers()[touch.fingerId];
  PointerEventData data;
  data.pointer_id = touch.fingerId;
  data.position = touch.position;
  GameObject* hit = EventSystem::Raycast(touch.position);
  UpdateHover(state, hit, data);
  if (touch.phase == TouchPhase::Began) PressButton(state, 0, hit, data);
  if (touch.phase != TouchPhase::Ended) return;
  ReleaseButton(state, 0, hit, data);
  UpdateHover(state, nullptr, data);
  Pointers().erase(touch.fingerId);
}

}  // namespace

namespace {

// The HUD is walked once per pointer per frame: the event system and the
// controls ask about the same points.
struct RaycastMemo {
  long frame = -1;
  glm::vec2 point{0.0f};
  Ref<GameObject> hit;
  bool found = false;
};
std::array<RaycastMemo, 4>& Memos() {
  static std::array<RaycastMemo, 4> memos;
  return memos;
}

// The running UIImage and UIText components, each with its raycast_target flag.
struct Target {
  const Component* component;
  const bool* raycast_target;
};
std::vector<Target>& Targets() {
  static std::vector<Target> targets;
  return targets;
}

GameObject* WalkRaycast(const glm::vec2& screen_px) {
  // Only the objects on the way to a live target can be hit: the walk enters
  // those and skips the rest of each tree (most of the HUD has no target).
  std::vector<const Transform*> ways;
  for (const Target& r : Targets()) {
    if (!*r.raycast_target || !r.component->isActiveAndEnabled()) continue;
    for (const Transform* t = &r.component->transform(); t; t = t->parent()) ways.push_back(t);
  }
  GameObject* top = nullptr;
  if (ways.empty()) return top;
  std::sort(ways.begin(), ways.end());
  ways.erase(std::unique(ways.begin(), ways.end()), ways.end());
  for (Canvas* canvas : CanvasesInDrawOrder())
    WalkCanvas(
        *canvas,
        [&](const UINode& node) {
          if (!node.groups.blocks_raycasts || !node.space.Screen().Contains(screen_px)) return;
          if (HasRaycastTarget(*node.object)) top = node.object;
        },
        &ways);
  return top;
}

}  // namespace

void EventSystem::ListTarget(const Component* c, const bool* raycast_target) {
  UnlistTarget(c);
  Targets().push_back({c, raycast_target});
}

void EventSystem::UnlistTarget(const Component* c) {
  std::erase_if(Targets(), [c](const Target& t) { return t.component == c; });
}

GameObject* EventSystem::Raycast(const glm::vec2& screen_px) {
  const long frame = Time::frameCount();
  auto& memos = Memos();
  for (RaycastMemo& m : memos) {
    if (m.frame != frame || m.point != screen_px) continue;
    GameObject* hit = m.hit.get();
    if (m.found == (hit != nullptr)) return hit;  // else the hit went away: ask again
  }
  GameObject* top = WalkRaycast(screen_px);
  RaycastMemo* slot = &memos[0];
  for (RaycastMemo& m : memos)
    if (m.frame != frame) {
      slot = &m;
      break;
    }
  *slot = {frame, screen_px, Ref<GameObject>(top), top != nullptr};
  return top;
}

bool EventSystem::IsScreenPointOverUI(const glm::vec2& screen_px) { return Raycast(screen_px) != nullptr; }

bool EventSystem::IsPointerOverUI() { return IsScreenPointOverUI(Input::mousePosition()); }

bool EventSystem::IsPointerOverUI(int finger_id) {
  for (const Touch& t : Input::touches())
    if (t.fingerId == finger_id) return IsScreenPointOverUI(t.position);
  return false;
}

GameObject* EventSystem::hoveredObject() {
  auto it = Pointers().find(kMouse);
  if (it == Pointers().end() || it->second.hover.empty()) return nullptr;
  return it->second.hover.front().get();
}

void EventSystem::Process() {
  if (Input::touchCount() > 0) {
    TouchMode() = true;
    for (const Touch& touch : std::vector<Touch>(Input::touches())) ProcessTouch(touch);
    return;
  }
  // The pointer a lifted finger left behind is not a hovering mouse.
  if (TouchMode() && !MouseActive()) return;
  TouchMode() = false;
  ProcessMouse();
}

void EventSystem::Reset() {
  Pointers().clear();
  Memos() = {};
  TouchMode() = false;
}

}  // namespace hollowfen
