#pragma once
// The speakers: SDL_mixer plays what the sources say they play. Clips are
// decoded on first use (WAV and Ogg Vorbis from files, samples made in code)
// and kept for the run. Each playing source holds one mixer channel; when all
// are busy, a new sound takes the channel of the least important one playing
// (a higher priority number), if there is one no more important than itself.
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"

struct Mix_Chunk;

namespace hollowfen {

class AudioClip;

class SdlMixerAudio : public AudioBackend {
 public:
  static constexpr int kChannels = 32;

  // Null, with the reason in `error`, when there is no sound device.
  static std::unique_ptr<SdlMixerAudio> Open(std::string* error);
  ~SdlMixerAudio() override;

  void Play(const AudioSource& source) override;
  void Stop(const AudioSource& source) override;
  void SetVolume(const AudioSource& source, float volume) override;
  void SetGlobalVolume(float volume) override;

 private:
  struct Decoded {
    Mix_Chunk* chunk = nullptr;
    std::vector<uint8_t> samples;  // owned buffer of chunks made from code samples
    int64_t frames = 0;            // to notice a different clip at a reused address
  };
  struct Voice {
    const AudioSource* source = nullptr;
    int priority = 0;
  };

  SdlMixerAudio() = default;
  Mix_Chunk* Chunk(const AudioClip& clip);
  Mix_Chunk* FromSamples(const AudioClip& clip, Decoded& d);
  int ChannelOf(const AudioSource& source) const;
  int FreeChannel(int priority) const;

  int rate_ = 44100;
  uint16_t format_ = 0;
  int device_channels_ = 2;
  std::map<const AudioClip*, Decoded> chunks_;
  std::vector<Voice> voices_ = std::vector<Voice>(kChannels);
};

// Opens the speakers on a thread of its own: a sound server may take a good
// part of a second to answer, and the first frame should not wait for it.
// Poll installs the backend once it is open (and starts the looping sources
// that already play, such as the music), or logs why there is no sound.
class SdlAudioOpener {
 public:
  SdlAudioOpener();
  ~SdlAudioOpener();  // waits for the opening to end; uninstalls the backend
  SdlAudioOpener(const SdlAudioOpener&) = delete;
  SdlAudioOpener& operator=(const SdlAudioOpener&) = delete;

  void Poll();

 private:
  struct Opened {
    std::unique_ptr<SdlMixerAudio> audio;
    std::string error;
  };
  std::future<Opened> pending_;
  std::unique_ptr<SdlMixerAudio> audio_;
};

}  // namespace hollowfen
