#pragma once
// Where sound reaches the speakers. The window build installs one (SDL_mixer);
// headless there is none and sources only keep time. Sources tell the backend
// what they do; they never ask it whether they are playing, so a run plays out
// the same with and without speakers.
namespace hollowfen {

class AudioSource;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // Start the source's clip from the beginning, with its volume and loop flag.
  virtual void Play(const AudioSource& source) = 0;
  virtual void Stop(const AudioSource& source) = 0;
  // The source's volume changed while it plays (0..1, before the global volume).
  virtual void SetVolume(const AudioSource& source, float volume) = 0;
  // AudioListener's volume changed (0..1).
  virtual void SetGlobalVolume(float volume) = 0;

  // Null when headless. The backend outlives every source it has been told of,
  // or is uninstalled (Install(nullptr)) first.
  static AudioBackend* Get() { return current_; }
  static void Install(AudioBackend* backend) { current_ = backend; }

 private:
  static inline AudioBackend* current_ = nullptr;
};

}  // namespace hollowfen
