// Audio: clip lengths from real file headers, and sources that keep time
// without speakers.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/content_error.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "support/test_dir.h"

using namespace hollowfen;
namespace fs = std::filesystem;

namespace {

// Checks how clips are read from WAV and Ogg files, and how sources keep time as a scene is
// stepped. The WAV inputs are built byte by byte by Wav, written to a test directory and loaded
// through AudioClip::FromFile, while the Ogg inputs come from the fixtures under this path. The
// source tests share a one-second silent clip and advance time through Scene::Step, so nothing
// waits on a real clock. One of them installs a RecordingBackend and compares the calls it hears,
// in order.
const fs::path kAudioFixtures = fs::path(HOLLOWFEN_FIXTURES) / "audio";

// ---------------------------------------------------------------- WAV files

struct Bytes {
  std::string s;
  // Appends exactly four characters and no terminator, so the tag must be at least four long.
  // Returning the object lets a whole header be written as one chain.
  Bytes& Tag(const char* t) {
    s.append(t, 4);
    return *this;
  }
  // Low byte first, as RIFF requires; bits above the sixteenth are dropped.
  Bytes& U16(uint32_t v) {
    s += char(v & 0xFF);
    s += char(v >> 8 & 0xFF);
    return *this;
  }
  // Low half first, so 8000 (0x1F40) becomes the bytes 40 1F 00 00.
  Bytes& U32(uint32_t v) {
    U16(v & 0xFFFF);
    return U16(v >> 16);
  }
  Bytes& Raw(size_t n, char c = 0) {
    s.append(n, c);
    return *this;
  }
};

// The test tables fill this by position, so reordering the fields would silently change their
// meaning.
struct WavFormat {
  uint32_t format = 1;
  uint32_t channels = 1;
  uint32_t rate = 8000;
  uint32_t bits = 16;
  uint32_t frames = 4000;
  bool extra_chunk = false;  // an odd-sized chunk before the data
};

// Builds a complete PCM-style file whose payload is all zero bytes. The sizes follow from the
// format: two channels of 8 bits make a 2-byte block, so 22050 frames give 44100 data bytes, which
// at 11025 frames a second last 2 seconds.
std::string Wav(const WavFormat& w) {
  const uint32_t block = w.channels * w.bits / 8;
  Bytes body;
  body.Tag("WAVE")
      .Tag("fmt ")
      .U32(16)
      .U16(w.format)
      .U16(w.channels)
      .U32(w.rate)
      .U32(w.rate * block)
      .U16(block)
      .U16(w.bits);
  // The chunk size says 5 although 6 bytes follow, because RIFF leaves the pad byte out of the
  // size. A reader that skips just 5 bytes lands one byte early and misses the data chunk.
  if (w.extra_chunk) body.Tag("LIST").U32(5).Raw(5, 'x').Raw(1);  // padded to even
  body.Tag("data").U32(w.frames * block).Raw(w.frames * block);
  Bytes file;
  // The RIFF size counts what follows it, "WAVE" included, which is why the body is built first.
  file.Tag("RIFF").U32(static_cast<uint32_t>(body.s.size()));
  return file.s + body.s;
}

class AudioFiles : public ::testing::Test {
 protected:
  fs::path Write(const std::string& name, const std::string& bytes) {
    const fs::path p = dir_ / name;
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the path is handed to a reader.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  testing_support::TestDir dir_;
};

TEST_F(AudioFiles, WavLengthComesFromTheDataChunk) {
  struct Case {
    const char* name;
    WavFormat wav;
    float length;
  };
  const Case cases[] = {
      {"mono16.wav", {1, 1, 8000, 16, 4000, false}, 0.5f},
      {"stereo8_extra_chunk.wav", {1, 2, 11025, 8, 22050, true}, 2.0f},
      {"float_stereo.wav", {3, 2, 48000, 32, 12000, false}, 0.25f},
      {"extensible.wav", {0xFFFE, 1, 44100, 24, 44100, true}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = AudioClip::FromFile(Write(c.name, Wav(c.wav)));
    // Length is frames over rate: 4000 frames at 8000 Hz give 0.5 s, and 12000 at 48000 Hz give
    // 0.25 s.
    EXPECT_FLOAT_EQ(clip->length, c.length);
    EXPECT_EQ(clip->samples, c.wav.frames);
    EXPECT_EQ(clip->sample_rate, static_cast<int>(c.wav.rate));
    EXPECT_EQ(clip->channels, static_cast<int>(c.wav.channels));
    EXPECT_EQ(clip->encoding, AudioClip::Encoding::Wav);
    // A clip is named after its file without directory or extension, so "mono16.wav" gives
    // "mono16".
    EXPECT_EQ(clip->name(), fs::path(c.name).stem().string());
  }
}

TEST_F(AudioFiles, OggLengthComesFromTheLastPage) {
  struct Case {
    const char* file;
    float length;
    int rate;
    int channels;
  };
  const Case cases[] = {
      {"tone_22050_mono_1500ms.ogg", 1.5f, 22050, 1},
      {"tone_44100_stereo_2250ms.ogg", 2.25f, 44100, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto clip = AudioClip::FromFile(kAudioFixtures / c.file);
    EXPECT_FLOAT_EQ(clip->length, c.length);
    EXPECT_EQ(clip->sample_rate, c.rate);
    EXPECT_EQ(clip->channels, c.channels);
    EXPECT_EQ(clip->encoding, AudioClip::Encoding::OggVorbis);
    EXPECT_EQ(clip->path, kAudioFixtures / c.file);
  }
}

// Reads through the stream buffer, which keeps whitespace and zero bytes that formatted input
// would skip or stop at. A file that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(AudioFiles, BadFilesNameTheFileAndTheFault) {
  const std::string ogg = ReadAll(kAudioFixtures / "tone_22050_mono_1500ms.ogg");
  std::string damaged = ogg;
  damaged[40] ^= 0x55;  // inside the first page: its checksum no longer matches
  std::string no_data = Wav({});
  // Cuts just before the data tag, leaving a valid format chunk and nothing after it. The RIFF
  // size still has its old value, larger than what remains.
  no_data = no_data.substr(0, no_data.find("data"));
  WavFormat adpcm;
  adpcm.format = 2;
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  };
  const Case cases[] = {
      {"empty.wav", "", "expected a WAV or Ogg Vorbis"},
      {"text.ogg", "hello, this is not a sound", "expected a WAV or Ogg Vorbis"},
      {"short.wav", "RIFF\x10\0\0\0WA", "truncated"},
      {"avi.wav", std::string("RIFF\4\0\0\0AVI ", 12), "expected a RIFF WAVE"},
      {"no_data.wav", no_data, "no \"data\" chunk"},
      {"adpcm.wav", Wav(adpcm), "WAV format 2"},
      {"damaged.ogg", damaged, "damaged or truncated first Ogg page"},
      {"cut.ogg", ogg.substr(0, 20), "damaged or truncated first Ogg page"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path p = Write(c.name, c.bytes);
    try {
      AudioClip::FromFile(p);
      // Reached when loading succeeds. It records a failure without ending the test, so the
      // remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
      // The error must carry the path as given, and its message need only contain the expected
      // phrase, so wording around it may change.
      EXPECT_EQ(e.file, p.string());
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(AudioClip::FromFile(dir_ / "missing.wav"), ContentError);
}

// ---------------------------------------------------------------- sources

// Stands in for the speakers, which tests do not have.
class RecordingBackend : public AudioBackend {
 public:
  void Play(const AudioSource&) override { log.push_back("play"); }
  void Stop(const AudioSource&) override { log.push_back("stop"); }
  // Four characters keep two decimals for values below 10: 0.25 prints as "0.250000" and is logged
  // as "0.25".
  void SetVolume(const AudioSource&, float v) override { log.push_back("volume " + std::to_string(v).substr(0, 4)); }
  void SetGlobalVolume(float v) override { log.push_back("global " + std::to_string(v).substr(0, 4)); }
  std::vector<std::string> log;
};

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clip_ = AudioClip::FromSamples("beep", std::vector<int16_t>(1000, 0), 1, 1000);  // 1 second
  }
  // Runs before the scene member is destroyed, so sources going down with it find no backend that
  // has already left its test's scope.
  void TearDown() override { AudioBackend::Install(nullptr); }
  AudioSource* MakeSource() {
    auto* s = scene.CreateObject("AudioChannel-test")->AddComponent<AudioSource>();
    s->clip = clip_.get();
    return s;
  }
  // Frames of 0.1 s; returns how many the source was heard playing in.
  int StepWhilePlaying(AudioSource* s, int max_frames) {
    // Counts after each step, so the frame in which the clip ends is not counted. The loop carries
    // on to max_frames even once the source has stopped.
    int frames = 0;
    for (int i = 0; i < max_frames; ++i) {
      scene.Step(0.1f);
      if (s->isPlaying()) ++frames;
    }
    return frames;
  }
  // Declared before the scene so that it is destroyed after it: sources hold a plain pointer to
  // this clip.
  std::unique_ptr<AudioClip> clip_;
  Scene scene{"audio"};
};

TEST_F(AudioSourceTest, HeadlessSourceStopsAfterTheClipsLength) {
  AudioSource* s = MakeSource();
  EXPECT_EQ(s->priority, 128);
  EXPECT_FALSE(s->isPlaying());  // play_on_awake is off
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(StepWhilePlaying(s, 20), 9);  // 0.1 .. 0.9 s into a 1 s clip
  EXPECT_FALSE(s->isPlaying());
  // Running out also rewinds the position to zero.
  EXPECT_EQ(s->time(), 0.0f);

  // Play again restarts from the beginning.
  s->Play();
  scene.Step(0.1f);
  scene.Step(0.1f);
  EXPECT_NEAR(s->time(), 0.2f, 1e-5f);
  s->Play();
  EXPECT_EQ(s->time(), 0.0f);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, LoopingKeepsPlayingAndWraps) {
  AudioSource* s = MakeSource();
  s->loop = true;
  s->Play();
  EXPECT_EQ(StepWhilePlaying(s, 35), 35);
  EXPECT_NEAR(s->time(), 0.5f, 1e-4f);  // 3.5 s into a 1 s loop
  s->loop = false;                      // taken at Play: the loop goes on until played again
  EXPECT_TRUE(s->isPlaying());
  // Playing again picks up the cleared loop flag and starts from zero, hence the nine frames of a
  // single pass.
  s->Play();
  EXPECT_EQ(StepWhilePlaying(s, 20), 9);
}

TEST_F(AudioSourceTest, NothingPlaysWithoutClipOrWhileInactive) {
  AudioSource* s = MakeSource();
  s->clip = nullptr;
  s->Play();
  EXPECT_FALSE(s->isPlaying());

  s->clip = clip_.get();
  s->loop = true;
  s->Play();
  s->gameObject().SetActive(false);  // disabling stops it
  EXPECT_FALSE(s->isPlaying());
  // Play on an inactive object is ignored and not remembered, as the check after reactivation
  // shows.
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  s->gameObject().SetActive(true);
  EXPECT_FALSE(s->isPlaying());  // and it does not resume by itself
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsAtCreation) {
  GameObject* go = scene.CreateObject("music");
  // Deactivated first so that the clip and flag are in place before the source wakes; activation
  // below is what starts it.
  go->SetActive(false);
  auto* s = go->AddComponent<AudioSource>();
  s->clip = clip_.get();
  s->play_on_awake = true;
  go->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, BackendHearsPlayStopAndVolumes) {
  RecordingBackend backend;
  AudioBackend::Install(&backend);
  AudioSource* s = MakeSource();
  s->volume = 0.5f;
  s->Play();
  scene.Step(0.1f);
  s->volume = 0.25f;  // a plain field write reaches the backend at the frame's end
  scene.Step(0.1f);
  scene.Step(0.1f);
  s->Stop();
  s->Stop();  // already stopped: nothing more to say
  AudioListener::SetVolume(2.0f);
  EXPECT_EQ(AudioListener::volume(), 1.0f);
  AudioListener::SetVolume(0.0f);
  scene.DestroyImmediate(&s->gameObject());
  // The initial 0.5 has no entry of its own, since it was set before Play. The change to 0.25
  // appears once despite two further steps, so unchanged volumes are not resent. The global 2.0
  // arrives clamped to 1, and destroying the stopped source adds no second "stop".
  EXPECT_EQ(backend.log, (std::vector<std::string>{"play", "volume 0.25", "stop", "global 1.00", "global 0.00"}));
}

TEST(AudioTypes, SourceIsRegisteredForContent) {
  const TypeInfo* t = TypeRegistry::Find("AudioSource");
  ASSERT_NE(t, nullptr);
  for (const char* f : {"clip", "volume", "loop", "priority", "play_on_awake"})
    EXPECT_NE(t->FindField(f), nullptr) << f;
  // The clip field must be an asset reference that names AudioClip as its target type, not just a
  // field that exists.
  EXPECT_EQ(t->FindField("clip")->kind, FieldKind::AssetRef);
  EXPECT_EQ(t->FindField("clip")->target, &AudioClip::StaticType());
}

}  // namespace
