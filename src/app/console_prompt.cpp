/*
 * Turns typed keys into an edited command line, runs it through the Console and draws it with the
 * recent output. Update drives everything once a frame: closed, it only looks for the toggle key;
 * open, it hands each typed event to Insert or Key in order and then redraws through Refresh. The
 * cursor is a byte offset into UTF-8 text, and moves go by whole characters. Open and Close switch
 * the keyboard capture together with open_, so the two must not be changed apart.
 */
#include "app/console_prompt.h"

#include "app/console.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/ui_image.h"
#include "platform/canvas/ui_rect.h"
#include "platform/canvas/ui_text.h"
#include "platform/game_object.h"
#include "platform/input/input.h"
#include "platform/input/key_names.h"
#include "platform/scene.h"

namespace hollowfen {

namespace {

constexpr int kFontSize = 16;
constexpr float kLineHeight = 20;
constexpr float kMargin = 8;
constexpr size_t kMaxLine = 1000;  // bytes

// True for the second and later bytes of a UTF-8 character, which have the form 10xxxxxx. In "é"
// (C3 A9), A9 is one and C3 is not.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Steps back one byte, then on to the character's first byte. In "aé" (61 C3 A9), 3 goes to 2, a
// continuation byte, and ends at 1; NextChar goes from 1 back to 3.
size_t PreviousChar(const std::string& s, size_t at) {
  if (at == 0) return 0;
  --at;
  while (at > 0 && IsContinuation(s[at])) --at;
  return at;
}

size_t NextChar(const std::string& s, size_t at) {
  if (at >= s.size()) return s.size();
  ++at;
  while (at < s.size() && IsContinuation(s[at])) ++at;
  return at;
}

bool Is(const std::string& key, const char* name) { return key == KeyNames::Normalize(name); }

UIText* AddText(GameObject& parent, const char* name, UITextAlignment alignment, const glm::vec2& anchor_min,
                const glm::vec2& anchor_max, const glm::vec2& offset_min, const glm::vec2& offset_max) {
  GameObject* go = parent.scene().CreateObject(name, &parent);
  UIRect* rect = go->AddComponent<UIRect>();
  rect->anchor_min = anchor_min;
  rect->anchor_max = anchor_max;
  rect->pivot = {0.0f, 0.0f};
  // The pivot is the lower left corner, so the position is simply offset_min, and the size is what
  // the offsets add to the span between the anchors.
  rect->anchored_position = offset_min;
  rect->size_delta = offset_max - offset_min;
  UIText* text = go->AddComponent<UIText>();
  text->font_size = kFontSize;
  text->alignment = alignment;
  text->raycast_target = false;
  return text;
}

}  // namespace

ConsolePrompt::ConsolePrompt(Console& console) : console_(console) {}

ConsolePrompt::~ConsolePrompt() {
  // Without this a prompt destroyed while open would leave the player without a keyboard.
  if (open_) Input::SetKeyboardCaptured(false);
}

void ConsolePrompt::Update() {
  if (!open_) {
    // Returns without reading this frame's typed events, so the key press that opens the prompt is
    // not also taken as the one that closes it.
    if (Input::GetKeyDown(kToggleKey)) Open();
    return;
  }
  // In the order typed: "ls", Return, "x" leaves "x" on the new line.
  for (const Input::Typed& t : Input::typed()) {
    // A key earlier in the same frame may have closed the prompt; whatever was typed after it is
    // dropped.
    if (!open_) break;
    if (t.is_text) Insert(t.value);
    else Key(t.value);
  }
  Refresh();
}

void ConsolePrompt::Open() {
  open_ = true;
  text_.clear();
  cursor_ = 0;
  browse_ = history_.size();
  Input::SetKeyboardCaptured(true);
}

void ConsolePrompt::Close() {
  open_ = false;
  Input::SetKeyboardCaptured(false);
  if (GameObject* view = view_.get()) view->scene().Destroy(view);
  view_ = nullptr;
}

void ConsolePrompt::Key(const std::string& key) {
  if (Is(key, kToggleKey) || Is(key, "Escape")) {
    Close();
  } else if (Is(key, "Return") || Is(key, "Keypad Enter")) {
    Submit();
  } else if (Is(key, "Backspace")) {
    const size_t from = PreviousChar(text_, cursor_);
    text_.erase(from, cursor_ - from);
    cursor_ = from;
  } else if (Is(key, "Delete")) {
    text_.erase(cursor_, NextChar(text_, cursor_) - cursor_);
  } else if (Is(key, "Left")) {
    cursor_ = PreviousChar(text_, cursor_);
  } else if (Is(key, "Right")) {
    cursor_ = NextChar(text_, cursor_);
  } else if (Is(key, "Home")) {
    cursor_ = 0;
  } else if (Is(key, "End")) {
    cursor_ = text_.size();
  } else if (Is(key, "Up")) {
    Browse(-1);
  } else if (Is(key, "Down")) {
    Browse(1);
  }
}

void ConsolePrompt::Submit() {
  // Copied first, because the prompt is emptied and the history updated before the command runs.
  const std::string line = text_;
  text_.clear();
  cursor_ = 0;
  if (line.find_first_not_of(" \t") == std::string::npos) return;
  // A line equal to the one before it is not stored again. When the 101st is added, the oldest
  // goes.
  if (history_.empty() || history_.back() != line) history_.push_back(line);
  if (history_.size() > kHistory) history_.erase(history_.begin());
  browse_ = history_.size();
  console_.Execute(line);
}

void ConsolePrompt::Browse(int step) {
  if (history_.empty()) return;
  if (browse_ == history_.size()) draft_ = text_;
  if (step < 0 && browse_ > 0) --browse_;
  else if (step > 0 && browse_ < history_.size()) ++browse_;
  text_ = browse_ == history_.size() ? draft_ : history_[browse_];
  cursor_ = text_.size();
}

void ConsolePrompt::Insert(const std::string& typed) {
  std::string clean;
  for (char c : typed)
    if (c != '`' && static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean += c;  // the toggle key types one too
  // Text that would pass the limit is refused whole; cutting it could split a character.
  if (text_.size() + clean.size() > kMaxLine) return;
  text_.insert(cursor_, clean);
  cursor_ += clean.size();
}

std::string ConsolePrompt::Shown() const { return "> " + text_.substr(0, cursor_) + "|" + text_.substr(cursor_); }

void ConsolePrompt::Refresh() {
  if (!open_) return;
  Scene* scene = Scene::Current();
  if (!scene) return;
  // Empty at the first drawing, after Close, and once a scene change has destroyed the old view.
  if (!view_) {
    GameObject* root = scene->CreateObject("Console");
    root->AddComponent<Canvas>()->sort_order = kSortOrder;
    const float height = kLineHeight * static_cast<float>(Console::kOutputLines + 1) + 2 * kMargin;
    GameObject* panel = scene->CreateObject("Panel", root);
    UIRect* rect = panel->AddComponent<UIRect>();
    rect->anchor_min = {0.0f, 0.0f};
    rect->anchor_max = {1.0f, 0.0f};
    rect->pivot = {0.5f, 0.0f};
    rect->size_delta = {0.0f, height};
    UIImage* back = panel->AddComponent<UIImage>();
    back->color = {0.05f, 0.06f, 0.08f, 0.82f};
    back->raycast_target = false;
    output_view_ = AddText(*panel, "Output", UITextAlignment::LowerLeft, {0, 0}, {1, 1}, {kMargin, kMargin},
                           {-kMargin, -kMargin - kLineHeight});
    line_view_ = AddText(*panel, "Line", UITextAlignment::LowerLeft, {0, 1}, {1, 1}, {kMargin, -kMargin - kLineHeight},
                         {-kMargin, -kMargin});
    if (UIText* line = line_view_.get()) line->color = {1.0f, 0.9f, 0.55f, 1.0f};
    view_ = root;
  }
  std::string output;
  for (const std::string& line : console_.output()) output += (output.empty() ? "" : "\n") + line;
  if (UIText* text = output_view_.get()) text->text = output;
  if (UIText* text = line_view_.get()) text->text = Shown();
}

}  // namespace hollowfen
