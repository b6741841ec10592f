/*
 * Holds four on/off switches and carries each change to the places that use it. A setter updates
 * its own field and GameSettings, then the audio backend for sound and music, then the preferences
 * if asked, and finally the row's icon and label. Start runs the setters with stored or default
 * values, and a tap runs one with the opposite value and stores it.
 */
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
// Either widget may be null, so the setters also work without the panel's widgets.
void Draw(engine::Image* icon, engine::Text* label, bool on, const char* onIcon,
          const char* offIcon, const char* onKey, const char* offKey) {
    if (icon) icon->sprite = IconArt::Get(on ? onIcon : offIcon);
    if (label) label->text = UIArt::L(on ? onKey : offKey);
}
}  // namespace

void SettingsView::SetSoundOn(bool v, bool store) {
    soundOn_ = v;
    GameSettings::soundOn = v;
    engine::Audio::backend().SetSoundEnabled(v);
    if (store) engine::Preferences::Shared().SetInt("soundOn", v ? 1 : 0);
    Draw(soundIcon, soundLabel, v, "sound_on", "sound_off", "SOUND ON", "SOUND OFF");
}

void SettingsView::SetMusicOn(bool v, bool store) {
    musicOn_ = v;
    GameSettings::musicOn = v;
    engine::Audio::backend().SetMusicEnabled(v);
    if (store) engine::Preferences::Shared().SetInt("musicOn", v ? 1 : 0);
    Draw(musicIcon, musicLabel, v, "music_on", "music_off", "MUSIC ON", "MUSIC OFF");
}

void SettingsView::SetVibrateOn(bool v, bool store) {
    vibrateOn_ = v;
    GameSettings::vibrateOn = v;
    if (store) engine::Preferences::Shared().SetInt("vibrateOn", v ? 1 : 0);
    Draw(vibrateIcon, vibrateLabel, v, "vibrate_on", "vibrate_off", "VIBRATE ON", "VIBRATE OFF");
}

void SettingsView::SetSymbolsOn(bool v, bool store) {
    symbolsOn_ = v;
    GameSettings::symbolsOn = v;
    if (store) engine::Preferences::Shared().SetInt("symbolsOn", v ? 1 : 0);
    Draw(symbolsIcon, symbolsLabel, v, "symbols_on", "symbols_off", "SYMBOLS ON", "SYMBOLS OFF");
}

void SettingsView::SymbolsButtonTapped() {
    SetSymbolsOn(!symbolsOn_);
}

void SettingsView::Start() {
    engine::Preferences& p = engine::Preferences::Shared();
    // As the start-up reads them: any non-zero value is on. A stored value is left as it is
    // (only a tap changes it); a missing one is written with its default.
    SetSoundOn(p.GetInt("soundOn", 1) != 0, !p.HasKey("soundOn"));
    // A stored 5 counts as on and stays 5, because HasKey turns `store` off.
    SetMusicOn(p.GetInt("musicOn", 1) != 0, !p.HasKey("musicOn"));
    SetVibrateOn(p.GetInt("vibrateOn", 1) != 0, !p.HasKey("vibrateOn"));
    // The only switch that is off by default: without stored keys, 0 is written here and 1 for the
    // other three.
    SetSymbolsOn(p.GetInt("symbolsOn", 0) != 0, !p.HasKey("symbolsOn"));
}

void SettingsView::Show() {
    PlayFront* play = PlayFront::instance.Need();
    // Without a PlayFront the player counts as no administrator, and the row stays hidden.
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
    // The backend was already enabled by the setter above. Music starts only if none is playing,
    // so a running track is not begun again.
    if (musicOn_) {
        if (musicSource && !audio.IsMusicPlaying())
            audio.PlayMusic(musicSource->clip, musicSource->volume());
    } else {
        audio.StopMusic();
    }
}

// Unlike the four switches, this one is not written to the preferences.
void SettingsView::AdminButtonTapped() {
    handOverlay = !handOverlay;
    GameSettings::handOverlay = handOverlay;
}

void SettingsView::Close() {
    // Without a UIManager there is no state to return to, so the panel just hides itself.
    if (UIManager::instance)
        UIManager::instance->ReturnTo(underState);
    else
        Hide();
}
