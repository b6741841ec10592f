#pragma once
// The SDL2 window with its OpenGL ES 3.0 context, and the source of touches, mouse and keys.
// One Window at a time. The context is current on the creating thread from Create until the
// Window is destroyed; destroy the renderer first.
//
// Offscreen mode uses SDL's "offscreen" video driver (an EGL pbuffer, no display needed) and
// falls back to a hidden window of the default driver when that cannot give GLES 3.
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Input;

struct WindowOptions {
    int width = 540;  // pixels; portrait by default
    int height = 960;
    std::string title = "Zandor";
    bool offscreen = false;  // headless GL for screenshots and tests
    bool vsync = true;
    bool fullscreen = false;  // desktop-sized fullscreen
    // Multisampling of the window's own framebuffer, which the driver resolves when the frame
    // is shown (on a tiled phone GPU, without leaving the chip). Where no such framebuffer is
    // offered the window comes without, and the GL renderer antialiases into a target of its
    // own; 0 asks for that target from the start.
    int msaaSamples = 4;
};

class Window {
  public:
    // nullptr (and one log line) when no window or GLES 3 context can be made.
    static std::unique_ptr<Window> Create(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drains SDL's events: pointer and touch events and keys go to `input` (y up, pixels),
    // resizes update Screen, focus changes call the focus callback. False once quit was asked.
    bool PollEvents(Input& input);
    // Shows the frame just drawn (read pixels before this).
    void Swap();

    int width() const { return width_; }  // drawable pixels
    int height() const { return height_; }
    bool offscreen() const { return offscreen_; }
    // Samples per pixel of the window's own framebuffer as opened; 0 when it has none.
    int msaaSamples() const { return msaaSamples_; }
    bool focused() const { return focused_; }
    bool fullscreen() const { return fullscreen_; }
    void SetFullscreen(bool on);
    // F11 and Alt+Enter call this as well.
    void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
    // Called with false when the window loses focus or the app goes to the background.
    void SetFocusCallback(std::function<void(bool focused)> fn) { onFocus_ = std::move(fn); }
    // Called with the new drawable size after a resize or a fullscreen switch.
    void SetResizeCallback(std::function<void(int w, int h)> fn) { onResize_ = std::move(fn); }
    bool quitRequested() const { return quit_; }
    void RequestQuit() { quit_ = true; }
    // The GL_RENDERER string of the context ("llvmpipe ..." on a machine without a GPU).
    const std::string& glRenderer() const { return glRenderer_; }

  private:
    Window() = default;
    bool Open(const WindowOptions& options, bool offscreenDriver, int msaa);
    void HandleWindowEvent(const void* sdlEvent, Input& input);
    void UpdateSize();
    void SetFocused(bool on, Input& input);
    int FingerSlot(long long touchId, long long fingerId, bool create);
    // Window points to drawable pixels with y up.
    float ToPixelX(float x) const;
    float ToPixelY(float y) const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
    int width_ = 0, height_ = 0;
    bool offscreen_ = false;
    int msaaSamples_ = 0;
    bool focused_ = true;
    bool fullscreen_ = false;
    bool quit_ = false;
    bool mouseDown_ = false;
    std::string glRenderer_;
    std::function<void(bool)> onFocus_;
    std::function<void(int, int)> onResize_;
};

}  // namespace engine
