#pragma once
// The ears of the scene: one global output volume that scales every source.
namespace hollowfen {

class AudioListener {
 public:
  static float volume() { return volume_; }
  static void SetVolume(float volume);  // clamped to 0..1; passed on to the backend

  static void Reset() { volume_ = 1.0f; }

 private:
  static inline float volume_ = 1.0f;
};

}  // namespace hollowfen
