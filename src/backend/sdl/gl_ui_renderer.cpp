/*
 * Turns each frame's canvas commands into triangles and draws them over the window. Render gathers
 * the commands, has the model icons made, and then lets AddImage and AddText append to one shared
 * vertex list, which AddTriangles cuts into batches for DrawBatches. Batches keep the order of the
 * commands, so later ones cover earlier ones. Pictures, texts and fonts are cached by string keys;
 * only texts are dropped while the renderer lives. A current OpenGL context is needed from
 * construction through destruction.
 */
#include "backend/sdl/gl_ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "backend/sdl/gl_api.h"
#include "backend/sdl/gl_icon_studio.h"
#include "backend/sdl/gl_mipmaps.h"
#include "backend/sdl/gl_shaders.h"
#include "platform/log.h"

namespace hollowfen {

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kKeepUnused = 300;  // frames a text picture stays without being drawn
// Where this file does not exist, opening it fails and texts that name no font are skipped.
const char* const kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Expects four bytes per pixel in R, G, B, A order. The caller owns the returned texture; the
// surface is only read.
unsigned UploadRgba(const SDL_Surface* rgba, bool mipmaps) {
  unsigned id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // SDL may pad its rows, and OpenGL counts the row length in pixels: a pitch of 16 bytes is 4,
  // even if the picture is 3 wide.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
  // This is context state, and a leftover length would skew later uploads from tightly packed
  // memory.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // A mipmap filter on a texture without its smaller levels would make it incomplete, so texts use
  // plain linear.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The copy drops the row padding: a width of 3 takes 12 bytes per row, whatever the pitch.
  if (mipmaps) {
    const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
    std::vector<uint8_t> packed(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
    for (int y = 0; y < rgba->h; ++y)
      std::copy_n(pixels + static_cast<ptrdiff_t>(y) * rgba->pitch, static_cast<size_t>(rgba->w) * 4,
                  packed.begin() + static_cast<ptrdiff_t>(y) * rgba->w * 4);
    UploadMipmaps(packed, rgba->w, rgba->h);
  }
  return id;
}

// Horizontal and vertical place of a text's alignment: 0 start, 1 centre, 2 end.
int Column(UITextAlignment a) { return static_cast<int>(a) % 3; }
// Both rely on the enum running row by row in threes: value 5 is column 2, row 1, the right end of
// the middle row.
int Row(UITextAlignment a) { return static_cast<int>(a) / 3; }

// Shrinks an image's triangles about the rectangle's centre so the picture
// keeps its shape inside it.
void KeepAspect(const UIDrawCommand& cmd, const glm::ivec2& picture, std::vector<UIVertex>& vertices) {
  // Avoids dividing by zero; the vertices then stay stretched over the rectangle.
  if (picture.x <= 0 || picture.y <= 0 || cmd.size.x <= 0 || cmd.size.y <= 0) return;
  const float want = static_cast<float>(picture.x) / static_cast<float>(picture.y);
  const float have = cmd.size.x / cmd.size.y;
  // A 200 by 100 picture in a 100 by 100 rectangle has want 2 and have 1, so the scale is (1, 0.5)
  // and it shows as 100 by 50.
  const glm::vec2 scale = want > have ? glm::vec2(1.0f, have / want) : glm::vec2(want / have, 1.0f);
  const glm::vec2 centre = cmd.position + cmd.size * 0.5f;
  // Only positions move. The uvs stay, so a partly filled image still shows the same part of its
  // picture.
  for (UIVertex& v : vertices) v.position = centre + (v.position - centre) * scale;
}

}  // namespace

GlUiRenderer::GlUiRenderer(GlMeshCache& meshes, bool gles, fs::path content_root)
    : meshes_(meshes), content_root_(std::move(content_root)) {
  // The && stops at the first failure, so error_ holds the reason of the program that failed. The
  // rest is set up regardless, and Render draws nothing while ready_ is false.
  ready_ =
      plain_.Build("ui", shaders::kUiVertex, shaders::kUiFragment, gles, &error_) &&
      textured_.Build("ui textured", shaders::kUiVertex, shaders::kUiFragment, gles, &error_, "#define TEXTURED 1\n");
  if (ready_) {
    u_screen_plain_ = plain_.Uniform("u_screen");
    u_screen_textured_ = textured_.Uniform("u_screen");
    u_texture_ = textured_.Uniform("u_texture");
    u_flip_v_ = textured_.Uniform("u_flip_v");
  }
  // Without SDL_ttf the renderer stays usable: AddText returns at once and images are still drawn.
  ttf_ = TTF_Init() == 0;
  if (!ttf_) Log::Warning(std::string("No texts: ") + TTF_GetError());
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  icons_ = std::make_unique<GlIconStudio>(meshes_, gles);
  if (!icons_->ready()) Log::Warning("No item icons: " + icons_->error());
  // The vertex array remembers the attribute layout and its buffer, so DrawBatches can reallocate
  // the storage without describing it again. Indices 0 to 2 must match the locations in kUiVertex.
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, color)));
  glBindVertexArray(0);
}

GlUiRenderer::~GlUiRenderer() {
  icons_.reset();
  for (auto* cache : {&sprites_, &texts_})
    for (auto& [key, t] : *cache)
      if (t.id) glDeleteTextures(1, &t.id);
  // SDL_ttf needs its fonts closed before TTF_Quit.
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  if (ttf_) TTF_Quit();
  IMG_Quit();
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

void GlUiRenderer::Render(const glm::ivec2& window, const glm::ivec2& drawable) {
  // Counts frames that draw nothing too, so texts age meanwhile. Evict is skipped on those frames
  // and catches up on the next one drawn.
  ++frame_;
  commands_.clear();
  CollectUIDrawCommands(commands_);
  if (!ready_ || commands_.empty()) return;
  // Icons first: making one draws into its own framebuffer.
  for (const UIDrawCommand& cmd : commands_)
    if (cmd.kind == UIDrawKind::Image && cmd.sprite.empty() && cmd.model) icons_->Icon(*cmd.model);

  // Set again here because making an icon may have left another framebuffer bound.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, drawable.x, drawable.y);
  // Without a depth test the order of the commands decides what covers what.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // At least 1, since both the shader and pixels_per_point divide by it.
  screen_ = glm::vec2(std::max(1, window.x), std::max(1, window.y));
  // glUniform calls act on the program in use, so each needs its own Use. The plain one comes last
  // because DrawBatches starts from it.
  textured_.Use();
  glUniform2f(u_screen_textured_, screen_.x, screen_.y);
  glUniform1i(u_texture_, 0);
  plain_.Use();
  glUniform2f(u_screen_plain_, screen_.x, screen_.y);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  // The whole frame goes up in one buffer and is drawn in runs: a draw per
  // command cost more than the pixels did.
  vertices_.clear();
  batches_.clear();
  // A drawable 1600 pixels wide for a window of 800 points gives 2.
  const float pixels_per_point = static_cast<float>(drawable.x) / screen_.x;
  for (const UIDrawCommand& cmd : commands_) {
    if (cmd.kind == UIDrawKind::Image) AddImage(cmd);
    else AddText(cmd, pixels_per_point);
  }
  DrawBatches();
  glBindVertexArray(0);
  // Blending and depth testing are switched back, but face culling stays off: a pass that needs it
  // must enable it.
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  // Batches refer to textures by id, so deletion waits until they are drawn.
  Evict();
}

// A sprite path takes precedence over a model. Texture 0 means plain colour, which is also how an
// image whose file did not load appears.
void GlUiRenderer::AddImage(const UIDrawCommand& cmd) {
  scratch_.clear();
  AppendImageTriangles(cmd, scratch_);
  if (scratch_.empty()) return;
  unsigned texture = 0;
  bool flip = false;
  if (!cmd.sprite.empty()) {
    if (const Texture* t = Sprite(cmd.sprite)) {
      texture = t->id;
      if (cmd.preserve_aspect) KeepAspect(cmd, t->size, scratch_);
    }
  } else if (cmd.model) {
    // Render's first loop has already asked for this icon. Its condition must stay in step with
    // this one, or an icon could be made in the middle of the canvas pass.
    texture = icons_->Icon(*cmd.model);
    flip = true;
  }
  AddTriangles(scratch_.data(), scratch_.size(), texture, cmd.color, flip);
}

void GlUiRenderer::AddText(const UIDrawCommand& cmd, float pixels_per_point) {
  if (!ttf_) return;
  // Bounded before the conversion: a text a screen could never show would
  // otherwise ask the font for a glyph of any size.
  constexpr float kMaxTextPixels = 1024.0f, kMaxWrapPixels = 65536.0f;
  const float px = cmd.font_size * pixels_per_point;
  const float wrap_px = cmd.size.x * pixels_per_point;
  // A size of 16 points at 2 pixels per point gives 32. NaN and infinity become 1, as lround has
  // no defined result for them.
  const int pixel_size = std::isfinite(px) ? static_cast<int>(std::lround(std::clamp(px, 1.0f, kMaxTextPixels))) : 1;
  // Rounded down so wrapped lines do not exceed the rectangle. To SDL_ttf a width of 0 means
  // breaking only at newlines.
  const int wrap = std::isfinite(wrap_px) ? static_cast<int>(std::floor(std::clamp(wrap_px, 0.0f, kMaxWrapPixels))) : 0;
  const Texture* t = Text(cmd, pixel_size, wrap);
  if (!t) return;
  // Back to points, so each texel of the text covers one pixel.
  const glm::vec2 size = glm::vec2(t->size) / pixels_per_point;
  glm::vec2 pos = cmd.position;
  const int column = Column(cmd.alignment), row = Row(cmd.alignment);
  // A text 60 wide in a rectangle of 100 moves by 20 when centred and by 40 at the end. One that
  // is too wide gets a negative shift and sticks out on both sides, or at the start.
  if (column == 1) pos.x += (cmd.size.x - size.x) * 0.5f;
  if (column == 2) pos.x += cmd.size.x - size.x;
  // A text taller than its rectangle runs out of the bottom, whatever its row.
  if (size.y < cmd.size.y) {
    if (row == 1) pos.y += (cmd.size.y - size.y) * 0.5f;
    if (row == 2) pos.y += cmd.size.y - size.y;
  }
  // Whole pixels, so glyphs are not smeared between two.
  pos = glm::floor(pos * pixels_per_point + 0.5f) / pixels_per_point;
  const glm::vec2 a = pos, b = pos + size;
  const UIVertex quad[] = {{a, {0, 0}}, {{b.x, a.y}, {1, 0}}, {b, {1, 1}},
                           {a, {0, 0}}, {b, {1, 1}},          {{a.x, b.y}, {0, 1}}};
  AddTriangles(quad, std::size(quad), t->id, cmd.color, false);
}

// The colour is stored per vertex, so commands of different colours can still share a draw.
void GlUiRenderer::AddTriangles(const UIVertex* vertices, size_t count, unsigned texture, const glm::vec4& color,
                                bool flip_v) {
  if (!texture) flip_v = false;  // nothing is sampled, so the flip cannot show
  const int first = static_cast<int>(vertices_.size());
  for (size_t i = 0; i < count; ++i) vertices_.push_back({vertices[i].position, vertices[i].uv, color});
  // Only the last batch may grow, since joining an earlier one would change what covers what.
  // Textures A, A, B, A make three batches.
  if (!batches_.empty() && batches_.back().texture == texture && batches_.back().flip_v == flip_v)
    batches_.back().count += static_cast<int>(count);
  else batches_.push_back({texture, flip_v, first, static_cast<int>(count)});
}

// Relies on Render having set the vertex array, the blending and both programs' uniforms.
void GlUiRenderer::DrawBatches() {
  if (vertices_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const size_t bytes = vertices_.size() * sizeof(Vertex);
  // Orphaned each frame so the driver need not wait for last frame's draws.
  if (bytes > vbo_capacity_) vbo_capacity_ = std::max(bytes, vbo_capacity_ * 2);
  // Reserves the full capacity but fills only this frame's bytes. Growth at least doubles it: from
  // 1000 bytes, a need of 1200 gives 2000 and a need of 5000 gives 5000.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbo_capacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
  bool textured = false;  // Render left the plain program in use
  // Matches neither 0 nor 1, so the first textured batch sets the uniform, which still holds last
  // frame's value.
  int flip = -1;
  for (const Batch& b : batches_) {
    if ((b.texture != 0) != textured) {
      textured = b.texture != 0;
      (textured ? textured_ : plain_).Use();
    }
    if (b.texture) {
      const int want_flip = b.flip_v ? 1 : 0;
      // The uniform belongs to the textured program and survives switches to the plain one, so
      // `flip` stays valid across them.
      if (want_flip != flip) glUniform1i(u_flip_v_, flip = want_flip);
      glBindTexture(GL_TEXTURE_2D, b.texture);
    }
    glDrawArrays(GL_TRIANGLES, b.first, b.count);
  }
}

// Failures are cached with id 0, so a bad file is read and warned about once. The pointer stays
// valid as the map grows, because unordered_map does not move its elements.
const GlUiRenderer::Texture* GlUiRenderer::Sprite(const std::string& path) {
  auto it = sprites_.find(path);
  if (it == sprites_.end()) {
    Texture t;
    const fs::path file = content_root_ / path;
    if (SDL_Surface* loaded = IMG_Load(file.string().c_str())) {
      // RGBA32 is R, G, B, A in memory on either byte order, as the upload expects.
      SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(loaded);
      if (rgba) {
        t.id = UploadRgba(rgba, true);
        t.size = {rgba->w, rgba->h};
        SDL_FreeSurface(rgba);
      }
    } else {
      Log::Warning("Cannot show " + file.string() + ": " + IMG_GetError());
    }
    it = sprites_.emplace(path, t).first;
  }
  return it->second.id ? &it->second : nullptr;
}

const GlUiRenderer::Texture* GlUiRenderer::Text(const UIDrawCommand& cmd, int pixel_size, int wrap_px) {
  const int column = Column(cmd.alignment);
  // Colour is left out because glyphs are white and tinted when drawn, and the row because it only
  // moves the quad. The column counts, as it aligns wrapped lines. The text comes last so its own
  // newlines cannot blur the fields: "Hi" centred at 32 pixels, wrap 200, in the default font is
  // "\n32\n200\n1\nHi".
  const std::string key = cmd.font + '\n' + std::to_string(pixel_size) + '\n' + std::to_string(wrap_px) + '\n' +
                          std::to_string(column) + '\n' + cmd.text;
  auto it = texts_.find(key);
  if (it != texts_.end()) {
    // Keeps Evict from dropping a text that is still shown.
    it->second.used = frame_;
    return &it->second;
  }
  TTF_Font* font = Font(cmd.font, pixel_size);
  if (!font) return nullptr;
  // The alignment is stored in the cached font, which other texts share, so it is set before each
  // rendering.
  TTF_SetFontWrappedAlign(font, column == 1   ? TTF_WRAPPED_ALIGN_CENTER
                                : column == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                              : TTF_WRAPPED_ALIGN_LEFT);
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* glyphs = TTF_RenderUTF8_Blended_Wrapped(font, cmd.text.c_str(), white, static_cast<Uint32>(wrap_px));
  // Not cached, unlike a font that fails to open: the text is tried again next frame.
  if (!glyphs) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(glyphs);
  if (!rgba) return nullptr;
  Texture t{UploadRgba(rgba, false), {rgba->w, rgba->h}, frame_};
  SDL_FreeSurface(rgba);
  return &texts_.emplace(key, t).first->second;
}

fs::path GlUiRenderer::FontFile(const std::string& name) const {
  if (!name.empty()) return content_root_ / name;
  std::error_code ec;
  std::vector<fs::path> found;
  // With `ec` a missing folder yields an empty loop instead of an exception, which leads to the
  // system font.
  for (const auto& entry : fs::directory_iterator(content_root_ / "Fonts", ec)) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".ttf" || ext == ".otf" || ext == ".TTF" || ext == ".OTF") found.push_back(entry.path());
  }
  if (found.empty()) return kSystemFont;
  // Directory order is unspecified; the smallest path gives the same font on each run.
  return *std::min_element(found.begin(), found.end());
}

// Opened so that one line is `pixel_size` pixels high, as the canvas means it.
TTF_Font* GlUiRenderer::Font(const std::string& name, int pixel_size) {
  const std::string key = name + '\n' + std::to_string(pixel_size);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  const std::string file = FontFile(name).string();
  TTF_Font* font = TTF_OpenFont(file.c_str(), pixel_size);
  if (font && TTF_FontLineSkip(font) > 0 && TTF_FontLineSkip(font) != pixel_size) {
    const int points = std::max(1, pixel_size * pixel_size / TTF_FontLineSkip(font));
    TTF_CloseFont(font);
    font = TTF_OpenFont(file.c_str(), points);
  }
  if (!font) Log::Warning("Cannot open the font " + file + ": " + TTF_GetError());
  // A null is stored as well, so a font that cannot be opened is tried and reported once per size.
  fonts_[key] = font;
  return font;
}

void GlUiRenderer::Evict() {
  for (auto it = texts_.begin(); it != texts_.end();) {
    // A text last drawn in frame 100 survives frame 400 and goes in frame 401, if that frame draws
    // anything.
    if (frame_ - it->second.used > kKeepUnused) {
      glDeleteTextures(1, &it->second.id);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace hollowfen
