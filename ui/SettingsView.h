#pragma once
// The settings panel: sound, music and vibrate switches kept in the preferences store, each
// with an icon and a localized label, and an administrator switch for the hand overlay. It
// opens over whatever is on screen and closes back to it.
#include "engine/core/Current.h"
#include "game/GameState.h"
#include "ui/ViewScript.h"

namespace engine {
class AudioSource;
class Image;
class RectTransform;
class Text;
}  // namespace engine

class SettingsView : public ViewScript {
  public:
    static inline engine::Current<SettingsView> instance;
    ~SettingsView() override;

    bool soundOn() const { return soundOn_; }
    bool musicOn() const { return musicOn_; }
    bool vibrateOn() const { return vibrateOn_; }
    // Colour-blind symbols on balls and baskets ("symbolsOn", off when absent).
    bool symbolsOn() const { return symbolsOn_; }
    // Each sets the switch and shows it; `store` writes it to the preferences. Opening the
    // settings reads a stored value (any non-zero is on) and leaves it as it is.
    void SetSymbolsOn(bool v, bool store = true);
    void SymbolsButtonTapped();
    engine::Image* symbolsIcon = nullptr;
    engine::Text* symbolsLabel = nullptr;
    void SetSoundOn(bool v, bool store = true);
    void SetMusicOn(bool v, bool store = true);
    void SetVibrateOn(bool v, bool store = true);
    bool handOverlay = false;

    engine::Image* soundIcon = nullptr;
    engine::Image* musicIcon = nullptr;
    engine::Image* vibrateIcon = nullptr;
    engine::Text* soundLabel = nullptr;
    engine::Text* musicLabel = nullptr;
    engine::Text* vibrateLabel = nullptr;
    engine::GameObject* adminButton = nullptr;
    engine::RectTransform* panel = nullptr;  // grows by a row for the administrator switch
    engine::AudioSource* musicSource = nullptr;
    // The state the panel was opened over; closing returns to it.
    GameState underState = GameState::mainView;

    void Show() override;
    void SoundButtonTapped();
    void MusicButtonTapped();
    void VibrateButtonTapped();
    void AdminButtonTapped();
    // Closes the panel and goes back to what it was opened over.
    void Close();
    void BackKeyPressed() override { Close(); }
    void BackButtonTapped() override { Close(); }

    void Awake() override;
    // The first activation: each switch is set from its key (1 when absent) and written back.
    void Start() override;

  private:
    bool soundOn_ = true, musicOn_ = true, vibrateOn_ = true, symbolsOn_ = false;
};
