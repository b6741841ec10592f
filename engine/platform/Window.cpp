/*
 * Opens an SDL window with an OpenGL ES 3.0 context and turns SDL's events into calls on Input.
 * Create tries one configuration after another through Open, which tears down the previous attempt
 * before building the next. Once a frame PollEvents empties the event queue, maps positions to
 * drawable pixels with y up, and sends window events on to the size and focus handling. Both work
 * from shared state: the pixel and point sizes that UpdateSize stores for the coordinate mapping,
 * and the held mouse button and finger slots, which losing focus cancels.
 */
#include "engine/platform/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/GL.h"
#include "engine/render/Render.h"

namespace engine {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoInit = false;
    // Window size in SDL's points, kept at 1 or more because ToPixelX and ToPixelY divide by it.
    int pointsW = 1, pointsH = 1;
    // Slot i + 1 holds the SDL finger that plays finger id i + 1; 0 is the mouse.
    struct Finger {
        SDL_TouchID touch = 0;
        SDL_FingerID finger = 0;
        bool used = false;
    };
    // A slot's index is the id Input knows the finger by, so entries must not move while any
    // finger is down.
    std::vector<Finger> fingers;

    // Goes in reverse order of creation, since the context belongs to the window and the window to
    // the video subsystem. The fields are reset so that it can run again: Open calls it first and
    // on failure, and the destructor once more.
    void Close() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        context = nullptr;
        window = nullptr;
        videoInit = false;
    }
};

// Makes up to four attempts. With offscreen set and msaaSamples 4 they are: offscreen driver with
// 4 samples, the same with 0, default driver with 4, then with 0. With msaaSamples 0 the second
// try of each pair is skipped, as it would repeat the first.
std::unique_ptr<Window> Window::Create(const WindowOptions& options) {
    std::unique_ptr<Window> w(new Window());
    w->impl_ = std::make_unique<Impl>();
    const int msaa = options.msaaSamples;
    auto open = [&](bool offscreenDriver) {
        return w->Open(options, offscreenDriver, msaa) ||
               (msaa > 0 && w->Open(options, offscreenDriver, 0));
    };
    if (options.offscreen) {
        if (open(true)) return w;
        Log::Error("window: the offscreen driver gave no GLES 3 context; trying a hidden window");
    }
    if (open(false)) return w;
    Log::ErrorParts("window: no OpenGL ES 3.0 context: ", SDL_GetError());
    return nullptr;
}

Window::~Window() {
    if (impl_) impl_->Close();
}

bool Window::Open(const WindowOptions& o, bool offscreenDriver, int msaa) {
    impl_->Close();
    // SDL reads the driver hint when video starts, so it must be set before SDL_InitSubSystem. The
    // reset undoes the override left by an earlier offscreen attempt.
    if (offscreenDriver)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    // Touches arrive as finger events only; without this SDL also fakes mouse clicks from them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL drops the click that brings the window back into focus by default; on a game of
    // dragging, that click is the start of a stroke, which would then dig nothing.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::ErrorParts("window: SDL video: ", SDL_GetError());
        return false;
    }
    // Set only after success, so that Close balances exactly one SDL_InitSubSystem.
    impl_->videoInit = true;
    // The attributes apply to windows and contexts created afterwards, so all of them come before
    // SDL_CreateWindow.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, msaa > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, msaa > 0 ? msaa : 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    const bool hidden = o.offscreen;  // a fallback for offscreen runs must not pop up
    if (hidden) flags |= SDL_WINDOW_HIDDEN;
    if (o.fullscreen && !hidden) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl_->window =
        SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(o.width, 1), std::max(o.height, 1), flags);
    if (impl_->window) impl_->context = SDL_GL_CreateContext(impl_->window);
    // The order matters: ContextIsGLES3 asks about the current context, so it may run only after
    // SDL_GL_MakeCurrent has succeeded.
    if (!impl_->context || SDL_GL_MakeCurrent(impl_->window, impl_->context) != 0 ||
        !ContextIsGLES3()) {
        impl_->Close();
        return false;
    }
    glRenderer_ = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // Records what the context reports rather than what was asked for.
    msaaSamples_ = 0;
    if (msaa > 0 && SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &msaaSamples_) != 0)
        msaaSamples_ = 0;
    // True for the hidden fallback window too, which therefore also goes without vsync, a minimum
    // size and fullscreen switches.
    offscreen_ = offscreenDriver || hidden;
    fullscreen_ = o.fullscreen && !hidden;
    // Interval -1 is adaptive vsync. Where it is refused, plain vsync (1) is set; offscreen or
    // with vsync off, the interval is 0.
    if (offscreen_ || !o.vsync || SDL_GL_SetSwapInterval(-1) != 0)
        SDL_GL_SetSwapInterval(offscreen_ || !o.vsync ? 0 : 1);
    if (!offscreen_) SDL_SetWindowMinimumSize(impl_->window, 180, 320);
    UpdateSize();
    Log::InfoParts("window: ", width_, "x", height_, " on ", SDL_GetCurrentVideoDriver(), ", ",
                   glRenderer_, msaaSamples_ > 0 ? ", multisampled" : "");
    return true;
}

// The two sizes differ on high-density displays: a window of 540x960 points may have 1080x1920
// pixels.
void Window::UpdateSize() {
    SDL_GL_GetDrawableSize(impl_->window, &width_, &height_);
    SDL_GetWindowSize(impl_->window, &impl_->pointsW, &impl_->pointsH);
    width_ = std::max(width_, 1);
    height_ = std::max(height_, 1);
    impl_->pointsW = std::max(impl_->pointsW, 1);
    impl_->pointsH = std::max(impl_->pointsH, 1);
    Screen::SetSize(width_, height_);
}

// With 1080 pixels across 540 points, x = 100 becomes 200.
float Window::ToPixelX(float x) const {
    return x * static_cast<float>(width_) / static_cast<float>(impl_->pointsW);
}

// SDL counts y down from the top. With 1920 pixels over 960 points, y = 0 becomes 1920 and y = 100
// becomes 1720.
float Window::ToPixelY(float y) const {
    return static_cast<float>(height_) -
           y * static_cast<float>(height_) / static_cast<float>(impl_->pointsH);
}

void Window::Swap() {
    SDL_GL_SwapWindow(impl_->window);
}

void Window::SetFullscreen(bool on) {
    if (offscreen_ || on == fullscreen_) return;
    if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::ErrorParts("window: fullscreen switch failed: ", SDL_GetError());
        return;
    }
    // Changed only once SDL has accepted the switch, so a failed one leaves the state as it was.
    fullscreen_ = on;
    UpdateSize();
    if (onResize_) onResize_(width_, height_);
}

// Returns the id of a finger already held, or 0 for an unknown one unless `create` is set. A new
// finger takes the lowest free slot: if 1 and 2 are down and 1 lifts, the next finger becomes 1
// while the other stays 2.
int Window::FingerSlot(long long touchId, long long fingerId, bool create) {
    auto& f = impl_->fingers;
    for (size_t i = 0; i < f.size(); ++i)
        if (f[i].used && f[i].touch == touchId && f[i].finger == fingerId)
            return static_cast<int>(i) + 1;
    if (!create) return 0;
    size_t i = 0;
    while (i < f.size() && f[i].used) ++i;
    if (i == f.size()) f.emplace_back();
    f[i] = Impl::Finger{touchId, fingerId, true};
    return static_cast<int>(i) + 1;
}

void Window::SetFocused(bool on, Input& input) {
    // Several events can report one change, such as focus lost and then minimized; only the first
    // one cancels pointers and calls the callback.
    if (on == focused_) return;
    focused_ = on;
    if (!on) {
        // A finger held while the app goes away never sends its release.
        if (mouseDown_) input.PointerCancel(0);
        mouseDown_ = false;
        for (size_t i = 0; i < impl_->fingers.size(); ++i)
            if (impl_->fingers[i].used) input.PointerCancel(static_cast<int>(i) + 1);
        // With the slots gone, a late motion or release of a cancelled finger gets id 0 and is
        // dropped.
        impl_->fingers.clear();
    }
    if (onFocus_) onFocus_(on);
}

void Window::HandleWindowEvent(const void* sdlEvent, Input& input) {
    const SDL_WindowEvent& e = static_cast<const SDL_Event*>(sdlEvent)->window;
    switch (e.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            UpdateSize();
            if (onResize_) onResize_(width_, height_);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            SetFocused(false, input);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            SetFocused(true, input);
            break;
        default:
            break;
    }
}

bool Window::PollEvents(Input& input) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // Only noted here: the events still queued are delivered before the function
                // returns false.
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                HandleWindowEvent(&e, input);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                SetFocused(false, input);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                SetFocused(true, input);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                mouseDown_ = true;
                input.PointerDown(0, Vec2{ToPixelX(e.button.x), ToPixelY(e.button.y)});
                break;
            case SDL_MOUSEBUTTONUP:
                // A release without a press on record is ignored, as when losing focus has already
                // cancelled that press.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    !mouseDown_)
                    break;
                mouseDown_ = false;
                input.PointerUp(0, Vec2{ToPixelX(e.button.x), ToPixelY(e.button.y)});
                break;
            case SDL_MOUSEMOTION: {
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                const Vec2 p{ToPixelX(e.motion.x), ToPixelY(e.motion.y)};
                // The click that brings the window back into focus may reach us only as
                // motion with the button held: that is a press all the same, or the whole
                // first stroke after a focus change would dig nothing.
                if (!mouseDown_ && focused_ && (e.motion.state & SDL_BUTTON_LMASK)) {
                    mouseDown_ = true;
                    input.PointerDown(0, p);
                    break;
                }
                if (mouseDown_)
                    input.PointerMove(0, p);
                else
                    input.SetPointerPosition(p);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const SDL_TouchFingerEvent& t = e.tfinger;
                // Only a finger going down may claim a slot; motion and release must find the one
                // it has.
                const int id = FingerSlot(t.touchId, t.fingerId, e.type == SDL_FINGERDOWN);
                if (id == 0) break;
                // Touch positions are fractions of the window with y down, so they skip the point
                // conversion: t.y = 0.25 at height 1920 gives 1440.
                const Vec2 p{t.x * static_cast<float>(width_),
                             (1.0f - t.y) * static_cast<float>(height_)};
                if (e.type == SDL_FINGERDOWN) {
                    input.PointerDown(id, p);
                } else if (e.type == SDL_FINGERMOTION) {
                    input.PointerMove(id, p);
                } else {
                    input.PointerUp(id, p);
                    // Freed after PointerUp, so the id can go to the next finger.
                    impl_->fingers[static_cast<size_t>(id) - 1].used = false;
                }
                break;
            }
            case SDL_KEYDOWN: {
                const SDL_Scancode sc = e.key.keysym.scancode;
                input.SetKeyDown(sc, true);
                const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                // Key repeats are left out, or holding F11 would keep switching back and forth.
                if (!e.key.repeat && (sc == SDL_SCANCODE_F11 || (alt && sc == SDL_SCANCODE_RETURN)))
                    ToggleFullscreen();
                break;
            }
            case SDL_KEYUP:
                input.SetKeyDown(e.key.keysym.scancode, false);
                break;
            default:
                break;
        }
    }
    // A size change can arrive without its event (seen when a window is moved and resized
    // at once): the drawable's size is checked every frame as well.
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    // Sizes of 0 are skipped: UpdateSize raises them to 1, so the comparison would differ again
    // every frame and keep calling the resize callback.
    if ((w != width_ || h != height_) && w > 0 && h > 0) {
        UpdateSize();
        if (onResize_) onResize_(width_, height_);
    }
    return !quit_;
}

}  // namespace engine
