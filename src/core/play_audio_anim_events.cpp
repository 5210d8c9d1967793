// Animation events that play sounds through PlayAudioAnim: "PlaySound" and
// "PlayMusic", with the clip's name (a file of content/Sounds/) as parameter.
#include "core/play_audio_anim.h"
#include "platform/animation/animation_event_registry.h"
#include "platform/asset_database.h"
#include "platform/audio/audio_clip.h"

namespace hollowfen {

namespace {

// Both handlers test the result before playing, so an event whose clip is not found does nothing.
const AudioClip* ClipOf(const AnimationEvent& event) { return AssetDatabase::Find<AudioClip>(event.parameter); }

// The handler gets a plain Component and downcasts it with an unchecked static_cast. The type
// named at the start of the entry must therefore stay the class the handler casts to; the same
// holds for the entry below.
const AnimationEventRegistry::Entry kPlaySound{PlayAudioAnim::StaticType(), "PlaySound",
                                               [](Component& c, const AnimationEvent& e) {
                                                 if (const AudioClip* clip = ClipOf(e))
                                                   static_cast<PlayAudioAnim&>(c).PlaySound(clip);
                                               }};
const AnimationEventRegistry::Entry kPlayMusic{PlayAudioAnim::StaticType(), "PlayMusic",
                                               [](Component& c, const AnimationEvent& e) {
                                                 if (const AudioClip* clip = ClipOf(e))
                                                   static_cast<PlayAudioAnim&>(c).PlayMusic(clip);
                                               }};

}  // namespace

}  // namespace hollowfen
