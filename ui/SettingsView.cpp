#include "ui/SettingsView.h"

#include "engine/audio/Audio.h"
#include "engine/core/Current.h"
#include "engine/platform/Preferences.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Text.h"
#include "game/PlayFront.h"
#include "support/GameSettings.h"
#include "ui/IconArt.h"
#include "ui/UIArt.h"
#include "ui/UIManager.h"

SettingsView::~SettingsView() {
    instance.Release(this);
}

void SettingsView::Awake() {
    instance.Claim(this);
    ViewScript::Awake();
}

namespace {
void Draw(engine::Image* icon, engine::Text* label, bool on, const char* onIcon,
          const char* offIcon, const char* onKey, const char* offKey) {
    if (icon) icon->sprite = IconArt::Get(on ? onIcon : offIcon);
    if (label) label->text = UIArt::L(on ? onKey : offKey);
}
}  // namespace

void SettingsView::SetSoundOn(bool v) {
    soundOn_ = v;
    GameSettings::soundOn = v;
    engine::Audio::backend().SetSoundEnabled(v);
    engine::Preferences::Shared().SetInt("soundOn", v ? 1 : 0);
    Draw(soundIcon, soundLabel, v, "sound_on", "sound_off", "SOUND ON", "SOUND OFF");
}

void SettingsView::SetMusicOn(bool v) {
    musicOn_ = v;
    GameSettings::musicOn = v;
    engine::Audio::backend().SetMusicEnabled(v);
    engine::Preferences::Shared().SetInt("musicOn", v ? 1 : 0);
    Draw(musicIcon, musicLabel, v, "music_on", "music_off", "MUSIC ON", "MUSIC OFF");
}

void SettingsView::SetVibrateOn(bool v) {
    vibrateOn_ = v;
    GameSettings::vibrateOn = v;
    engine::Preferences::Shared().SetInt("vibrateOn", v ? 1 : 0);
    Draw(vibrateIcon, vibrateLabel, v, "vibrate_on", "vibrate_off", "VIBRATE ON", "VIBRATE OFF");
}

void SettingsView::SetSymbolsOn(bool v) {
    symbolsOn_ = v;
    GameSettings::symbolsOn = v;
    engine::Preferences::Shared().SetInt("symbolsOn", v ? 1 : 0);
    Draw(symbolsIcon, symbolsLabel, v, "symbols_on", "symbols_off", "SYMBOLS ON", "SYMBOLS OFF");
}

void SettingsView::SymbolsButtonTapped() {
    SetSymbolsOn(!symbolsOn_);
}

void SettingsView::Start() {
    engine::Preferences& p = engine::Preferences::Shared();
    SetSoundOn(p.GetInt("soundOn", 1) == 1);
    SetMusicOn(p.GetInt("musicOn", 1) == 1);
    SetVibrateOn(p.GetInt("vibrateOn", 1) == 1);
    SetSymbolsOn(p.GetInt("symbolsOn", 0) == 1);
}

void SettingsView::Show() {
    PlayFront* play = PlayFront::instance.Need();
    const bool admin = play && play->isAdmin();
    if (adminButton) adminButton->SetActive(admin);
    if (panel) panel->sizeDelta.y = admin ? 1180.0f : 1010.0f;
    ViewScript::Show();
}

void SettingsView::SoundButtonTapped() {
    SetSoundOn(!soundOn_);
}

void SettingsView::VibrateButtonTapped() {
    SetVibrateOn(!vibrateOn_);
}

void SettingsView::MusicButtonTapped() {
    SetMusicOn(!musicOn_);
    engine::AudioBackend& audio = engine::Audio::backend();
    if (musicOn_) {
        if (musicSource && !audio.IsMusicPlaying())
            audio.PlayMusic(musicSource->clip, musicSource->volume());
    } else {
        audio.StopMusic();
    }
}

void SettingsView::AdminButtonTapped() {
    handOverlay = !handOverlay;
    GameSettings::handOverlay = handOverlay;
}

void SettingsView::Close() {
    if (UIManager::instance)
        UIManager::instance->ReturnTo(underState);
    else
        Hide();
}
