/*
 * Plays effects and music through one source per channel name, kept in two maps. PlaySFX and
 * PlayMusic follow the same path: look the channel up, create and file its source if there is
 * none, then set clip and volume and start it. The volume asked for is stored apart from the
 * record's settings, which lets RefreshVolume recompute every source after a settings change.
 * Awake fills the music entries of TheGame::Links, through which the game loop starts its
 * playlist, and OnDestroy clears them.
 */
#include "core/the_audio.h"

#include "core/the_game.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/scene.h"
#include "save/player_data.h"

namespace hollowfen {

HF_REGISTER_COMPONENT(TheAudio, -800)

namespace {

// Volume settings of the loaded record; full volume when none is loaded.
float SfxVolume() {
  const PlayerData* r = PlayerData::Get();
  return r ? r->sfx_volume : 1.0f;
}
float MusicVolume() {
  const PlayerData* r = PlayerData::Get();
  return r ? r->music_volume : 1.0f;
}
float MasterVolume() {
  const PlayerData* r = PlayerData::Get();
  return r ? r->master_volume : 1.0f;
}

// Null covers both a name that was never filed and an entry whose Ref yields nothing. The play
// methods treat the two alike and file a new source under the name.
AudioSource* Find(const std::map<std::string, Ref<AudioSource>>& channels, const std::string& channel) {
  auto it = channels.find(channel);
  return it == channels.end() ? nullptr : it->second.get();
}

}  // namespace

TheAudio* TheAudio::Get() { return _instance; }

void TheAudio::Awake() {
  _instance = this;
  GameLinks& links = TheGame::Links();
  links.is_music_playing = [](const std::string& channel) {
    TheAudio* audio = Get();
    return audio && audio->IsMusicPlaying(channel);
  };
  links.play_music = [](const std::string& channel, const AudioClip* clip, float vol, bool loop) {
    if (TheAudio* audio = Get()) audio->PlayMusic(channel, clip, vol, loop);
  };
}

void TheAudio::Start() { AudioListener::SetVolume(MasterVolume()); }

void TheAudio::OnDestroy() {
  // If another manager has since run Awake, the instance and the links are its own and must stay.
  if (_instance != this) return;
  _instance = nullptr;
  GameLinks& links = TheGame::Links();
  links.is_music_playing = nullptr;
  links.play_music = nullptr;
}

void TheAudio::PlaySFX(const std::string& channel, const AudioClip* sound, float vol, bool priority) {
  if (channel.empty() || !sound) return;
  AudioSource* source = GetChannel(channel);
  // Stored without the record's factor, so RefreshVolume can multiply it by the current setting.
  channels_volume[channel] = vol;
  if (!source) {
    source = CreateChannel(channel, kChannelPriority);
    channels_sfx[channel] = source;
  }
  if (!source) return;
  // A sound without priority on a busy channel waits its turn: it is dropped.
  if (!priority && source->isPlaying()) return;
  source->clip = sound;
  // With vol 0.8 and sfx_volume 0.5 the source gets 0.4. The master volume is left out because the
  // listener applies it.
  source->volume = vol * SfxVolume();
  source->Play();
}

void TheAudio::PlayMusic(const std::string& channel, const AudioClip* music, float vol, bool loop) {
  if (channel.empty() || !music) return;
  AudioSource* source = GetMusicChannel(channel);
  channels_volume[channel] = vol;
  if (!source) {
    source = CreateChannel(channel, kChannelPriority);
    channels_music[channel] = source;
  }
  if (!source) return;
  // The same music asked for again keeps playing where it is.
  if (source->isPlaying() && source->clip == music) return;
  source->clip = music;
  source->volume = vol * MusicVolume();
  // TheGame passes false for its playlist and asks for another track once IsMusicPlaying reports
  // false.
  source->loop = loop;
  source->Play();
}

void TheAudio::StopMusic(const std::string& channel) {
  if (AudioSource* source = GetMusicChannel(channel)) source->Stop();
}

bool TheAudio::IsMusicPlaying(const std::string& channel) const {
  AudioSource* source = GetMusicChannel(channel);
  return source && source->isPlaying();
}

void TheAudio::RefreshVolume() {
  AudioListener::SetVolume(MasterVolume());
  // Starts from the stored volume, not from the source's present one, which already contains a
  // setting and would shrink further with each refresh. The fallback serves a source filed without
  // a stored volume.
  auto stored = [this](const std::string& channel, float fallback) {
    auto it = channels_volume.find(channel);
    return it == channels_volume.end() ? fallback : it->second;
  };
  for (auto& [channel, ref] : channels_sfx)
    if (AudioSource* s = ref.get()) s->volume = stored(channel, kDefaultSfxVolume) * SfxVolume();
  for (auto& [channel, ref] : channels_music)
    if (AudioSource* s = ref.get()) s->volume = stored(channel, kDefaultMusicVolume) * MusicVolume();
}

AudioSource* TheAudio::GetChannel(const std::string& channel) const { return Find(channels_sfx, channel); }
AudioSource* TheAudio::GetMusicChannel(const std::string& channel) const { return Find(channels_music, channel); }
bool TheAudio::DoesChannelExist(const std::string& channel) const { return GetChannel(channel) != nullptr; }
bool TheAudio::DoesMusicChannelExist(const std::string& channel) const { return GetMusicChannel(channel) != nullptr; }

AudioSource* TheAudio::CreateChannel(const std::string& channel, int priority) {
  if (channel.empty()) return nullptr;
  GameObject* go = scene().CreateObject("AudioChannel-" + channel, &gameObject());
  auto* source = go->AddComponent<AudioSource>();
  source->play_on_awake = false;
  source->loop = false;
  source->priority = priority;
  return source;
}

}  // namespace hollowfen
