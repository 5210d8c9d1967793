// The HUD's images and texts in the real window under a virtual display:
// each keeps its own colour and its place in the drawing order, however the
// renderer groups them into draws.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_exe.h"
#include "support/test_dir.h"

namespace {

using hollowfen::testing_support::HaveXvfb;
using hollowfen::testing_support::kXvfb;
using hollowfen::testing_support::ReadFile;
using hollowfen::testing_support::RunExe;
using hollowfen::testing_support::TestDir;

struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  int at(int x, int y, int c) const { return rgb[(static_cast<size_t>(y) * w + x) * 3 + c]; }
};

// The game's own screenshots: 8-bit RGB, every row unfiltered.
Image ReadScreenshot(const std::filesystem::path& path) {
  const std::string data = ReadFile(path);
  Image img;
  std::string idat;
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(
        static_cast<unsigned char>(data[at]) << 24 | static_cast<unsigned char>(data[at + 1]) << 16 |
        static_cast<unsigned char>(data[at + 2]) << 8 | static_cast<unsigned char>(data[at + 3]));
  };
  for (size_t pos = 8; pos + 8 <= data.size();) {
    const uint32_t length = u32(pos);
    const std::string kind = data.substr(pos + 4, 4);
    if (kind == "IHDR") {
      img.w = static_cast<int>(u32(pos + 8));
      img.h = static_cast<int>(u32(pos + 12));
    } else if (kind == "IDAT") {
      idat += data.substr(pos + 8, length);
    }
    pos += 12 + length;
  }
  const size_t stride = static_cast<size_t>(img.w) * 3 + 1;
  std::vector<unsigned char> raw(stride * static_cast<size_t>(img.h));
  uLongf size = raw.size();
  if (img.w <= 0 || uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(idat.data()), idat.size()) != Z_OK ||
      size != raw.size())
    return {};
  for (int y = 0; y < img.h; ++y) {
    if (raw[y * stride] != 0) return {};
    img.rgb.insert(img.rgb.end(), raw.begin() + static_cast<long>(y * stride + 1),
                   raw.begin() + static_cast<long>((y + 1) * stride));
  }
  return img;
}

// A red backdrop, a text, then half-clear blue, opaque green and half-clear
// blue again, overlapping left to right.
TEST(HudLayersWindowTest, EachImageKeepsItsColourAndItsTurn) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  TestDir dir("hud_layers");
  for (const std::string gles : {"", " --gles"}) {
    SCOPED_TRACE(gles.empty() ? "OpenGL" : "OpenGL ES");
    const auto data = dir.path() / ("data" + std::to_string(gles.size()));
    const auto png = dir.path() / ("layers" + std::to_string(gles.size()) + ".png");
    const auto r =
        RunExe(std::string("--content ") + HOLLOWFEN_FIXTURES + "/hud_layers --scene Layers --seed 1" +
                   " --dt 0.02 --seconds 0.5 --data-dir " + data.string() + " --screenshot " + png.string() + gles,
               kXvfb);
    ASSERT_EQ(r.code, 0) << r.out;
    const Image img = ReadScreenshot(png);
    ASSERT_EQ(img.w, 1280) << r.out;
    ASSERT_EQ(img.h, 720);
    struct Case {
      const char* where;
      float x;
      int r, g, b;
    };
    const Case cases[] = {
        {"backdrop only", 0.1f, 255, 0, 0},          {"blue over red", 0.3f, 127, 0, 128},
        {"green over blue", 0.45f, 0, 255, 0},       {"blue over green", 0.55f, 0, 127, 128},
        {"blue over red again", 0.85f, 127, 0, 128}, {"backdrop right", 0.95f, 255, 0, 0},
    };
    for (const Case& c : cases) {
      const int x = static_cast<int>(c.x * 1280), y = 360;
      EXPECT_NEAR(img.at(x, y, 0), c.r, 2) << c.where;
      EXPECT_NEAR(img.at(x, y, 1), c.g, 2) << c.where;
      EXPECT_NEAR(img.at(x, y, 2), c.b, 2) << c.where;
    }
    // The text between the backdrop and the blues is its glyphs, not a
    // block: the backdrop shows between them.
    int left = 1280, right = -1, top = 720, bottom = -1;
    for (int y = 600; y < 720; ++y)
      for (int x = 0; x < 400; ++x)
        if (img.at(x, y, 1) > 200) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    ASSERT_GE(right, left) << "no text";
    int gaps = 0;
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) gaps += img.at(x, y, 1) < 20 && img.at(x, y, 0) > 235;
    EXPECT_GT(gaps, (right - left + 1) * (bottom - top + 1) / 4);
  }
}

}  // namespace
