/*
 * Plays a list of levels one after another in an offscreen window and pastes a shrunken frame of
 * each, under a text label, into one RGBA picture. RenderLevelSheet sizes that picture from the
 * number of stages and the longest stage, then opens a separate session per level, renders with
 * one shared renderer and reads the pixels back. PasteText and PasteShrunk write straight into the
 * picture's bytes. The PNG is written only after the last level, so a failure on the way returns
 * before the output file is touched.
 */
#include "tools/LevelSheet.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <map>

#include "engine/audio/Audio.h"
#include "engine/platform/Window.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Render.h"
#include "engine/render/Screenshot.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/FontLibrary.h"
#include "game/GameManager.h"
#include "session/GameSession.h"
#include "tools/SolutionTool.h"

namespace {

constexpr int kLabelHeight = 34;
constexpr int kGap = 6;
constexpr unsigned char kPaper[4] = {34, 36, 42, 255};

struct Picture {
    int width = 0, height = 0;
    // Rows are packed without padding, four bytes a pixel: in a picture 10 wide, pixel (2, 1)
    // starts at byte (10 + 2) * 4 = 48.
    std::vector<unsigned char> rgba;

    Picture(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4) {
        for (size_t i = 0; i < rgba.size(); i += 4) std::copy(kPaper, kPaper + 4, &rgba[i]);
    }
    // The caller must keep x below width and y below height, since the index is not checked here.
    unsigned char* At(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Box-filters a frame down by `factor` into the picture at (x0, y0).
void PasteShrunk(Picture& sheet, const std::vector<unsigned char>& frame, int fw, int fh,
                 int factor, int x0, int y0) {
    // Integer division drops leftover pixels at the far edges: a frame 541 wide with factor 2
    // gives 270 columns and ignores the last one.
    const int w = fw / factor, h = fh / factor;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Each output pixel is the mean of a factor by factor block: with factor 2, samples
            // 10, 20, 30 and 40 sum to 100 and give 25.
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx) {
                    const size_t i =
                        (static_cast<size_t>(y * factor + dy) * fw + x * factor + dx) * 4;
                    for (int c = 0; c < 4; ++c) sum[c] += frame[i + c];
                }
            unsigned char* p = sheet.At(x0 + x, y0 + y);
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<unsigned char>(sum[c] / (factor * factor));
            // The averaged alpha is ignored, so a frame with transparent pixels still gives an
            // opaque cell.
            p[3] = 255;
        }
}

// Draws one line of text, left-aligned with its top at (x0, y0), clipped to the picture.
void PasteText(Picture& sheet, const std::string& text, int x0, int y0, int pixelSize,
               SDL_Color color) {
    TTF_Font* font = engine::FontLibrary::Get(engine::FontLibrary::FontFor(text), pixelSize);
    if (!font) return;
    SDL_Surface* raw = TTF_RenderUTF8_Blended(font, text.c_str(), color);
    if (!raw) return;
    // RGBA32 fixes the byte order as R, G, B, A on any machine, which the blend below and the
    // picture both rely on.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h && y0 + y < sheet.height; ++y) {
        // Rows are stepped by pitch because SDL may pad them beyond w * 4 bytes.
        const auto* row = static_cast<const unsigned char*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w && x0 + x < sheet.width; ++x) {
            const unsigned char* src = row + x * 4;
            unsigned char* dst = sheet.At(x0 + x, y0 + y);
            const int a = src[3];
            // Blends by the glyph's coverage: 235 over 34 at alpha 128 gives (235 * 128 + 34 *
            // 127) / 255 = 134. The target's alpha stays at the 255 it was filled with.
            for (int c = 0; c < 3; ++c)
                dst[c] = static_cast<unsigned char>((src[c] * a + dst[c] * (255 - a)) / 255);
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
}

}  // namespace

bool RenderLevelSheet(const SheetOptions& o, const std::vector<SheetLevel>& levels,
                      std::string* error, std::vector<std::string>* problems) {
    if (levels.empty()) {
        if (error) *error = "no live levels to draw";
        return false;
    }
    engine::WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.offscreen = true;
    auto window = engine::Window::Create(wo);
    if (!window) {
        if (error) *error = "no OpenGL ES 3 context for drawing";
        return false;
    }
    auto renderer = engine::CreateGLRenderer();
    if (!renderer->Init(window->width(), window->height())) {
        if (error) *error = "the renderer could not start";
        return false;
    }
    engine::Canvas::InstallInterfacePass(*renderer);

    // One row per stage, as wide as the longest stage.
    std::map<int, int> perStage;
    for (const SheetLevel& l : levels) ++perStage[l.stage];
    int columns = 0;
    for (const auto& [stage, count] : perStage) columns = std::max(columns, count);
    // At 540 by 960 and scaleDown 2 a cell is 270 by 480, so the pitches are 276 and 520; three
    // columns and two stages make a sheet of 834 by 1046.
    const int cellW = window->width() / o.scaleDown, cellH = window->height() / o.scaleDown;
    const int pitchX = cellW + kGap, pitchY = cellH + kLabelHeight + kGap;
    Picture sheet(kGap + columns * pitchX, kGap + static_cast<int>(perStage.size()) * pitchY);
    std::map<int, int> row;
    // The map iterates in ascending stage order, so stages 2, 5 and 9 get rows 0, 1 and 2 with no
    // empty rows for the numbers between.
    for (const auto& [stage, count] : perStage) row.emplace(stage, static_cast<int>(row.size()));

    for (size_t k = 0; k < levels.size(); ++k) {
        const SheetLevel& l = levels[k];
        std::string why;
        auto session =
            SolutionTool::OpenSession(o.packageDir, o.workDir + "/sheet-" + std::to_string(l.id),
                                      &why, window->width(), window->height());
        if (!session) {
            if (error) *error = why;
            return false;
        }
        session->EnterLevel(l.id);
        // Let the balls drop into their start holes, as the player first sees them.
        session->RunSeconds(0.5f);
        if (o.solved) {
            GameManager& gm = session->gm();
            session->StartAutoplay();
            // Stops at whichever comes first, no balls left or the level completed, and gives up
            // after 120 seconds; giving up does not end the sheet.
            const bool home = session->RunUntil(
                [&] { return gm.attempt.ballsLeft == 0 || session->levelCompleted(); }, 120.0f);
            if (!home && problems)
                problems->push_back("level " + std::to_string(l.id) + ": hint did not finish");
        }
        session->Frame(GameSession::kFrame, [&] { renderer->Render(session->scene()); });
        std::vector<unsigned char> frame;
        int fw = 0, fh = 0;
        if (!renderer->ReadPixels(frame, fw, fh)) {
            if (error) *error = "frames cannot be read back";
            return false;
        }
        session.reset();
        engine::Audio::SetBackend(nullptr);

        // A column is 1-based and must not exceed the longest stage's level count, or the cell
        // falls outside the sheet. With the sizes above, column 2 starts at 6 + 276 = 282.
        const int x0 = kGap + (l.column - 1) * pitchX;
        const int y0 = kGap + row[l.stage] * pitchY;
        const std::string label = std::to_string(l.stage) + "-" + std::to_string(l.inStage) +
                                  "   #" + std::to_string(l.running) + "   id " +
                                  std::to_string(l.id);
        PasteText(sheet, label, x0 + 4, y0 + 4, 22, SDL_Color{235, 235, 235, 255});
        PasteShrunk(sheet, frame, fw, fh, o.scaleDown, x0, y0 + kLabelHeight);
    }
    // The renderer goes before the window, because its GL objects need the window's context to be
    // released.
    renderer.reset();
    window.reset();
    if (!engine::SavePNG(o.out, sheet.rgba, sheet.width, sheet.height)) {
        if (error) *error = "cannot write " + o.out;
        return false;
    }
    return true;
}
