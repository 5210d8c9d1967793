// Audio channels: one source per channel made on first use, the play rules
// (drop, cut, keep the music going), volumes from the record, and the shipped
// music reaching the game loop.
#include <gtest/gtest.h>
#include <algorithm>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/play_audio_anim.h"
#include "core/the_audio.h"
#include "core/the_game.h"
#include "data/game_data.h"
#include "platform/asset_database.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/files.h"
#include "platform/scene.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "save/player_data.h"
#include "save/save_system.h"

using namespace hollowfen;

namespace {

// What would reach the speakers: the clips started, in order.
class SpeakerLog : public AudioBackend {
 public:
  // Logs the clip the source holds at the moment of the call, so one source started twice with
  // different clips leaves two entries. Clips are compared by pointer.
  void Play(const AudioSource& s) override { started.push_back(s.clip); }
  void Stop(const AudioSource&) override { ++stops; }
  void SetVolume(const AudioSource&, float) override {}
  void SetGlobalVolume(float v) override { global = v; }
  std::vector<const AudioClip*> started;
  int stops = 0;
  // Starts at -1, so a global volume of 0 can only show up here if SetGlobalVolume was really
  // called.
  float global = -1;
};

// A silent clip with one sample per millisecond: 3.0f seconds gives 3000 zero samples at rate
// 1000. Only the length matters to the tests, since it decides when a source counts as finished.
std::unique_ptr<AudioClip> Clip(const std::string& name, float seconds) {
  const int rate = 1000;
  return AudioClip::FromSamples(name, std::vector<int16_t>(static_cast<size_t>(seconds * rate), 0), 1, rate);
}

class TheAudioTest : public ::testing::Test {
 protected:
  // The backend and the record must be in place before the manager wakes and starts, because
  // starting applies the record's master volume. The zero-length step runs that start without
  // moving any playback time.
  void SetUp() override {
    AudioBackend::Install(&speakers_);
    record_ = PlayerData::NewGame();
    scene_ = std::make_unique<Scene>("Test");
    manager_ = scene_->CreateObject("AudioManager");
    audio_ = manager_->AddComponent<TheAudio>();
    scene_->Step(0.0f);
  }
  // The scene goes first, while the backend is still installed and the clips still exist: the
  // clips are declared after scene_ and would otherwise be destroyed before it. Uninstalling then
  // keeps the global backend from pointing at a dead speakers_.
  void TearDown() override {
    scene_.reset();
    AudioBackend::Install(nullptr);
  }
  void Frame(float dt) { scene_->Step(dt); }
  std::vector<std::string> ChildNames() const {
    std::vector<std::string> names;
    for (Transform* t : manager_->transform().children()) names.push_back(t->gameObject().name);
    return names;
  }

  SpeakerLog speakers_;
  // Not owned here. PlayerData holds the record, and it is gone once a test calls Unload.
  PlayerData* record_ = nullptr;
  std::unique_ptr<Scene> scene_;
  GameObject* manager_ = nullptr;
  TheAudio* audio_ = nullptr;
  std::unique_ptr<AudioClip> chop_ = Clip("chop", 1.0f);
  std::unique_ptr<AudioClip> step_ = Clip("step", 1.0f);
  std::unique_ptr<AudioClip> song_ = Clip("song", 3.0f);
  std::unique_ptr<AudioClip> other_song_ = Clip("other_song", 3.0f);
};

TEST_F(TheAudioTest, ChannelsAreChildSourcesMadeOnFirstUseOneSetPerKind) {
  EXPECT_EQ(TheAudio::Get(), audio_);
  EXPECT_TRUE(ChildNames().empty());

  // Two plays on "item" must share one source, so three requests leave just two children, in the
  // order the channels were first used.
  audio_->PlaySFX("item", chop_.get(), 0.5f, false);
  audio_->PlaySFX("item", step_.get(), 0.5f, true);
  audio_->PlayMusic("music", song_.get(), 0.4f, true);
  EXPECT_EQ(ChildNames(), (std::vector<std::string>{"AudioChannel-item", "AudioChannel-music"}));

  AudioSource* item = audio_->GetChannel("item");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->gameObject().name, "AudioChannel-item");
  EXPECT_EQ(item->priority, 128);
  EXPECT_FALSE(item->loop);
  EXPECT_FALSE(item->play_on_awake);
  // Sound-effect and music channels are separate sets, even under one name.
  EXPECT_FALSE(audio_->DoesChannelExist("music"));
  EXPECT_TRUE(audio_->DoesMusicChannelExist("music"));
  EXPECT_FALSE(audio_->DoesMusicChannelExist("item"));
  EXPECT_EQ(audio_->GetMusicChannel("item"), nullptr);

  // CreateChannel builds the child source but registers it nowhere. It becomes a sound or music
  // channel only when put into channels_sfx or channels_music, and until then RefreshVolume cannot
  // reach it.
  AudioSource* fresh = audio_->CreateChannel("spare", 7);
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(fresh->isPlaying());
  EXPECT_EQ(fresh->priority, 7);
  EXPECT_FALSE(audio_->DoesChannelExist("spare"));  // the caller files it
  EXPECT_EQ(audio_->CreateChannel("", 128), nullptr);
}

TEST_F(TheAudioTest, BusyChannelDropsSoundsWithoutPriorityAndPriorityCuts) {
  audio_->PlaySFX("destruct", chop_.get(), 1.0f, false);
  audio_->PlaySFX("destruct", step_.get(), 1.0f, false);  // same frame: waits its turn, dropped
  AudioSource* src = audio_->GetChannel("destruct");
  EXPECT_EQ(src->clip, chop_.get());
  EXPECT_EQ(speakers_.started, (std::vector<const AudioClip*>{chop_.get()}));

  // Halfway through the one-second chop the channel is still busy, so the next request gets
  // through only because of its priority flag.
  Frame(0.5f);
  EXPECT_NEAR(src->time(), 0.5f, 1e-4);
  audio_->PlaySFX("destruct", step_.get(), 1.0f, true);  // cuts and starts over
  EXPECT_EQ(src->clip, step_.get());
  EXPECT_FLOAT_EQ(src->time(), 0.0f);

  // The step clip restarted at 0 and lasts 1 second, so 1.1 seconds carries it past its end and
  // frees the channel.
  Frame(1.1f);  // finished: the next one plays even without priority
  EXPECT_FALSE(src->isPlaying());
  audio_->PlaySFX("destruct", chop_.get(), 1.0f, false);
  EXPECT_EQ(src->clip, chop_.get());
  EXPECT_TRUE(src->isPlaying());
  // Three starts for four requests on this channel: the dropped one never reached the backend.
  EXPECT_EQ(speakers_.started, (std::vector<const AudioClip*>{chop_.get(), step_.get(), chop_.get()}));

  // Another channel plays at the same time.
  audio_->PlaySFX("character", step_.get(), 1.0f, false);
  EXPECT_TRUE(audio_->GetChannel("character")->isPlaying());
  EXPECT_TRUE(src->isPlaying());
}

TEST_F(TheAudioTest, SameMusicKeepsPlayingAnotherReplacesIt) {
  audio_->PlayMusic("music", song_.get(), 0.4f, true);
  AudioSource* src = audio_->GetMusicChannel("music");
  EXPECT_TRUE(src->loop);
  Frame(1.0f);
  // The same clip while it still plays makes the whole request a no-op. The false loop flag is
  // ignored too, which is why loop stays true below.
  audio_->PlayMusic("music", song_.get(), 0.4f, false);
  EXPECT_NEAR(src->time(), 1.0f, 1e-4);  // not restarted
  EXPECT_TRUE(src->loop);                // nor changed
  EXPECT_EQ(speakers_.started.size(), 1u);

  // A different clip takes over at once. Music has no priority flag, so the comparison with the
  // current clip alone decides.
  audio_->PlayMusic("music", other_song_.get(), 0.4f, false);
  EXPECT_EQ(src->clip, other_song_.get());
  EXPECT_FALSE(src->loop);
  EXPECT_FLOAT_EQ(src->time(), 0.0f);
  EXPECT_TRUE(audio_->IsMusicPlaying("music"));

  // 3.5 seconds outlasts the 3-second clip now that loop is false. The keep-playing rule needs the
  // source to be playing, not merely to hold the same clip, or ended music could never be started
  // again.
  Frame(3.5f);  // ended without looping: the same clip starts again
  EXPECT_FALSE(audio_->IsMusicPlaying("music"));
  audio_->PlayMusic("music", other_song_.get(), 0.4f, false);
  EXPECT_TRUE(audio_->IsMusicPlaying("music"));

  audio_->StopMusic("music");
  EXPECT_FALSE(audio_->IsMusicPlaying("music"));
  EXPECT_FALSE(audio_->IsMusicPlaying("nothing"));
  // Stopping an empty or unknown name must be harmless and must not create the channel as a side
  // effect.
  audio_->StopMusic("");
  audio_->StopMusic("nothing");
  EXPECT_FALSE(audio_->DoesMusicChannelExist("nothing"));
}

TEST_F(TheAudioTest, VolumesFollowTheRecordAndMasterZeroKeepsChannelVolumes) {
  record_->sfx_volume = 0.5f;
  record_->music_volume = 0.25f;
  audio_->PlaySFX("UI", chop_.get(), 0.6f, false);
  audio_->PlayMusic("music", song_.get(), 0.8f, true);
  AudioSource* ui = audio_->GetChannel("UI");
  AudioSource* music = audio_->GetMusicChannel("music");
  // A source's volume is the requested volume times the record's volume for its kind: 0.6 * 0.5 =
  // 0.3 for the sound, 0.8 * 0.25 = 0.2 for the music.
  EXPECT_FLOAT_EQ(ui->volume, 0.3f);
  EXPECT_FLOAT_EQ(music->volume, 0.2f);

  record_->master_volume = 0.0f;  // the sound button: everything off
  // The master volume goes to the listener and is not multiplied into the sources, so muting loses
  // nothing.
  audio_->RefreshVolume();
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
  EXPECT_FLOAT_EQ(speakers_.global, 0.0f);
  // channels_volume keeps the requested volume before scaling, in one map for both kinds.
  // RefreshVolume needs that raw value: recomputing from an already scaled volume would shrink it
  // a little more on every call.
  EXPECT_FLOAT_EQ(audio_->channels_volume["UI"], 0.6f);
  EXPECT_FLOAT_EQ(audio_->channels_volume["music"], 0.8f);

  record_->master_volume = 1.0f;  // and back on, with other settings
  record_->sfx_volume = 1.0f;
  record_->music_volume = 0.5f;
  audio_->RefreshVolume();
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
  // Recomputed from the stored values: 0.6 * 1.0 = 0.6 and 0.8 * 0.5 = 0.4.
  EXPECT_FLOAT_EQ(ui->volume, 0.6f);
  EXPECT_FLOAT_EQ(music->volume, 0.4f);

  // A channel with no stored volume falls back to the default of its kind.
  audio_->channels_sfx["craft"] = audio_->CreateChannel("craft", 128);
  audio_->channels_music["ambience"] = audio_->CreateChannel("ambience", 128);
  audio_->RefreshVolume();
  // These sources were registered by hand, so no requested volume was stored. The defaults are 0.8
  // for sounds and 0.4 for music, giving 0.8 * 1.0 = 0.8 and 0.4 * 0.5 = 0.2.
  EXPECT_FLOAT_EQ(audio_->GetChannel("craft")->volume, 0.8f);
  EXPECT_FLOAT_EQ(audio_->GetMusicChannel("ambience")->volume, 0.2f);
}

TEST_F(TheAudioTest, StartSetsTheGlobalVolumeAndNoRecordMeansFullVolume) {
  record_->master_volume = 0.3f;
  // The fixture's manager has already started with the old master volume. A second one is added so
  // that a start happens after the change, on the next frame.
  GameObject* second = scene_->CreateObject("Another");
  second->AddComponent<TheAudio>();
  Frame(0.0f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.3f);

  // Without a record the scaling factor is 1, so 0.7 arrives unchanged. record_ must not be used
  // from here on.
  PlayerData::Unload();
  TheAudio::Get()->PlaySFX("item", chop_.get(), 0.7f, false);
  EXPECT_FLOAT_EQ(TheAudio::Get()->GetChannel("item")->volume, 0.7f);
}

TEST_F(TheAudioTest, RequestsWithoutChannelOrClipDoNothing) {
  struct Case {
    const char* channel;
    const AudioClip* clip;
  };
  // Arguments have to be checked before anything is touched: a rejected request may leave behind
  // no child object, no map entry and no stored volume, even with priority set.
  for (const Case& c : {Case{"", chop_.get()}, Case{"item", nullptr}, Case{"", nullptr}}) {
    audio_->PlaySFX(c.channel, c.clip, 1.0f, true);
    audio_->PlayMusic(c.channel, c.clip, 1.0f, true);
  }
  EXPECT_TRUE(ChildNames().empty());
  EXPECT_TRUE(audio_->channels_sfx.empty());
  EXPECT_TRUE(audio_->channels_music.empty());
  EXPECT_TRUE(audio_->channels_volume.empty());
  EXPECT_TRUE(speakers_.started.empty());
}

TEST_F(TheAudioTest, AnimationSoundsCutOnTheirChannelAndMusicLoops) {
  auto* anim = scene_->CreateObject("Player")->AddComponent<PlayAudioAnim>();
  EXPECT_EQ(anim->channel, "animation");
  EXPECT_FLOAT_EQ(anim->volume, 0.8f);
  anim->PlaySound(chop_.get());
  anim->PlaySound(step_.get());  // always with priority
  AudioSource* src = audio_->GetChannel("animation");
  EXPECT_EQ(src->clip, step_.get());
  // The animation's 0.8 comes through unscaled because a new record's sound-effect volume is 1.
  EXPECT_FLOAT_EQ(src->volume, 0.8f);

  // Channel and volume are read at the time of each play, so these setters affect the next
  // request. PlayMusic takes no loop argument and asks for looping itself.
  anim->SetChannel("tune");
  anim->SetVolume(0.5f);
  anim->PlayMusic(song_.get());
  EXPECT_TRUE(audio_->GetMusicChannel("tune")->loop);
  EXPECT_FLOAT_EQ(audio_->channels_volume["tune"], 0.5f);
}

TEST_F(TheAudioTest, GameLoopLinksLiveAsLongAsTheManager) {
  GameLinks& links = TheGame::Links();
  // The manager fills these hooks when it comes up, which lets the game loop play music without
  // knowing the audio class.
  ASSERT_TRUE(links.play_music && links.is_music_playing);
  links.play_music("music", song_.get(), 0.4f, false);
  EXPECT_TRUE(links.is_music_playing("music"));
  EXPECT_FALSE(audio_->GetMusicChannel("music")->loop);

  // Destroying the manager must empty the hooks as well, since they would otherwise call into a
  // component that no longer exists.
  scene_->DestroyImmediate(manager_);
  EXPECT_EQ(TheAudio::Get(), nullptr);
  EXPECT_FALSE(links.play_music);
  EXPECT_FALSE(links.is_music_playing);
}

// The shipped content: the playlist names the music loop, the game loop plays
// it on "music" and leaves it alone while it plays.
TEST(TheAudioContent, ShippedPlaylistPlaysOnTheMusicChannel) {
  AssetDatabase::Load(HOLLOWFEN_DEFAULT_CONTENT);
  ASSERT_TRUE(SceneManager::Load("Meadow"));
  GameData* data = GameData::Get();
  ASSERT_NE(data, nullptr);
  ASSERT_FALSE(data->music_playlist.empty());
  for (const AudioClip* track : data->music_playlist) {
    ASSERT_NE(track, nullptr);
    // Well above the 1.1 seconds stepped below, so the track can neither end nor wrap around
    // before its time is checked.
    EXPECT_GT(track->length, 5.0f);
  }

  TheAudio* audio = TheAudio::Get();  // the scene's own manager, as shipped
  ASSERT_NE(audio, nullptr);
  SceneManager::Frame(0.1f);
  AudioSource* music = audio->GetMusicChannel("music");
  ASSERT_NE(music, nullptr);
  // Any track of the playlist will do, as the test does not rely on which one is picked.
  const auto& list = data->music_playlist;
  EXPECT_NE(std::find(list.begin(), list.end(), music->clip), list.end()) << "the music is not from the playlist";
  SceneManager::Frame(1.0f);
  // 1.0 and not 1.1: the track began during the first frame, whose 0.1 seconds do not count
  // towards it. A restart in the second frame would show a time near 0.
  EXPECT_NEAR(music->time(), 1.0f, 1e-3);
}

}  // namespace
