/*
 * Plays the game's sources on SDL_mixer channels and opens the sound device in the background.
 * Play gets a decoded chunk from the cache, picks a channel and notes in voices_ who holds it;
 * Stop and SetVolume find the channel again through that table. SdlAudioOpener runs
 * SdlMixerAudio::Open on another thread, and Poll has to be called until that is done, as it is
 * Poll that installs the backend.
 */
#include "backend/sdl/sdl_mixer_audio.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/log.h"

namespace hollowfen {

namespace {

// MIX_MAX_VOLUME is 128, so 0.5 gives 64, while 1.5 is clamped to 1 and gives 128.
int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// The sound libraries below SDL print pages of their own to standard error
// when a machine has no sound card; the game says it in one line instead.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDERR_FILENO);
      close(null);
    }
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }

 private:
  int saved_ = -1;
};

}  // namespace

std::unique_ptr<SdlMixerAudio> SdlMixerAudio::Open(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *error = SDL_GetError();
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);
  int opened = 0;
  {
    QuietStderr quiet;
    opened = Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024);
  }
  if (opened != 0) {
    *error = Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlMixerAudio> a(new SdlMixerAudio);
  // The device may run at other settings than those asked for; FromSamples converts to the ones
  // read here.
  Mix_QuerySpec(&a->rate_, &a->format_, &a->device_channels_);
  Mix_AllocateChannels(kChannels);
  Mix_MasterVolume(MixVolume(AudioListener::volume()));
  return a;
}

SdlMixerAudio::~SdlMixerAudio() {
  // Channels stop before the chunks they read from are freed.
  Mix_HaltChannel(-1);
  for (auto& [clip, d] : chunks_)
    if (d.chunk) Mix_FreeChunk(d.chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerAudio::Chunk(const AudioClip& clip) {
  auto it = chunks_.find(&clip);
  // A failed load is kept as null too, so a broken file is tried and logged once, not at each
  // Play.
  if (it != chunks_.end() && it->second.frames == clip.samples) return it->second.chunk;
  if (it != chunks_.end()) {
    if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
    chunks_.erase(it);
  }
  Decoded& d = chunks_[&clip];
  d.frames = clip.samples;
  if (clip.encoding == AudioClip::Encoding::Samples) {
    d.chunk = FromSamples(clip, d);
  } else {
    d.chunk = Mix_LoadWAV(clip.path.string().c_str());
    if (!d.chunk) Log::Warning("Cannot play " + clip.path.string() + ": " + Mix_GetError());
  }
  return d.chunk;
}

// Code-made samples are converted to the device's format once.
Mix_Chunk* SdlMixerAudio::FromSamples(const AudioClip& clip, Decoded& d) {
  if (clip.pcm.empty()) return nullptr;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.channels), clip.sample_rate, format_,
                        static_cast<Uint8>(device_channels_), rate_) < 0)
    return nullptr;
  const size_t bytes = clip.pcm.size() * sizeof(int16_t);
  cvt.len = static_cast<int>(bytes);
  // SDL converts in place, so the buffer needs room for the growth: 1000 mono samples are 2000
  // bytes, and as stereo at the same rate they take 4000.
  d.samples.resize(bytes * static_cast<size_t>(std::max(1, cvt.len_mult)));
  std::memcpy(d.samples.data(), clip.pcm.data(), bytes);
  cvt.buf = d.samples.data();
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
  const Uint32 out_len = static_cast<Uint32>(cvt.needed ? cvt.len_cvt : cvt.len);
  // The chunk points into d.samples without a copy, so that buffer must stay as it is for as long
  // as the chunk is in use.
  return Mix_QuickLoad_RAW(d.samples.data(), out_len);
}

int SdlMixerAudio::ChannelOf(const AudioSource& source) const {
  // voices_ keeps its entry after a sound has run out, so Mix_Playing has to agree as well.
  for (int ch = 0; ch < kChannels; ++ch)
    if (voices_[static_cast<size_t>(ch)].source == &source && Mix_Playing(ch)) return ch;
  return -1;
}

// A silent channel, else the one playing the least important sound that is
// not more important than `priority` (lower numbers matter more).
int SdlMixerAudio::FreeChannel(int priority) const {
  int victim = -1;
  for (int ch = 0; ch < kChannels; ++ch) {
    if (!Mix_Playing(ch)) return ch;
    const int p = voices_[static_cast<size_t>(ch)].priority;
    // For priority 128 and channels playing 64, 200 and 200, the first 200 is taken; if all were
    // below 128, the result would stay -1.
    if (p >= priority && (victim < 0 || p > voices_[static_cast<size_t>(victim)].priority)) victim = ch;
  }
  return victim;
}

void SdlMixerAudio::Play(const AudioSource& source) {
  if (!source.clip) return;
  Mix_Chunk* chunk = Chunk(*source.clip);
  if (!chunk) return;
  // A source that is still playing starts again on its own channel, so it does not take up a
  // second one.
  int ch = ChannelOf(source);
  if (ch < 0) ch = FreeChannel(source.priority);
  if (ch < 0) return;  // everything playing matters more
  Mix_HaltChannel(ch);
  voices_[static_cast<size_t>(ch)] = {&source, source.priority};
  Mix_Volume(ch, MixVolume(source.volume));
  Mix_PlayChannel(ch, chunk, source.loop ? -1 : 0);
}

void SdlMixerAudio::Stop(const AudioSource& source) {
  const int ch = ChannelOf(source);
  if (ch < 0) return;
  Mix_HaltChannel(ch);
  voices_[static_cast<size_t>(ch)] = {};
}

void SdlMixerAudio::SetVolume(const AudioSource& source, float volume) {
  const int ch = ChannelOf(source);
  if (ch >= 0) Mix_Volume(ch, MixVolume(volume));
}

void SdlMixerAudio::SetGlobalVolume(float volume) { Mix_MasterVolume(MixVolume(volume)); }

SdlAudioOpener::SdlAudioOpener()
    : pending_(std::async(std::launch::async, [] {
        Opened o;
        o.audio = SdlMixerAudio::Open(&o.error);
        return o;
      })) {}

SdlAudioOpener::~SdlAudioOpener() {
  if (pending_.valid()) pending_.wait();
  // Uninstalling comes before audio_ is destroyed, so AudioBackend is not left with a dangling
  // pointer; a backend installed by someone else is left alone.
  if (audio_ && AudioBackend::Get() == audio_.get()) AudioBackend::Install(nullptr);
}

void SdlAudioOpener::Poll() {
  // get() below empties the future, so after the first result, good or bad, later calls return
  // here.
  if (!pending_.valid() || pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  Opened o = pending_.get();
  if (!o.audio) {
    Log::Warning("No sound: " + o.error);
    return;
  }
  audio_ = std::move(o.audio);
  AudioBackend::Install(audio_.get());
  AudioSource::PlayLoopsOnBackend();
}

}  // namespace hollowfen
