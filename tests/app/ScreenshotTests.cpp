// A rendered level judged by image statistics rather than a pixel-exact golden image.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "../TempFolder.h"
#include "engine/render/Render.h"

namespace {

namespace fs = std::filesystem;

struct Pixel {
    float r, g, b;
};

class Shot {
  public:
    explicit Shot(engine::TexturePtr t) : tex_(std::move(t)) {}
    int w() const { return tex_->width(); }
    int h() const { return tex_->height(); }
    Pixel At(int x, int y) const {
        const auto& p = tex_->pixels();
        const size_t i = (static_cast<size_t>(y) * w() + x) * 4;
        return {p[i] / 255.0f, p[i + 1] / 255.0f, p[i + 2] / 255.0f};
    }
    // Pixel of a world point on the sand's face: the 40-unit field spans the width and its
    // bottom edge sits on the screen's bottom edge (9:16 shows 71.1 units of height).
    void WorldToPixel(float wx, float wy, int& x, int& y) const {
        const float visible = 40.0f * h() / w();
        x = static_cast<int>(wx / 40.0f * w());
        y = static_cast<int>((visible - wy) / visible * h());
    }

  private:
    engine::TexturePtr tex_;
};

bool Sandy(Pixel p) {
    return p.r > p.b + 0.12f && p.g > p.b + 0.04f && p.r > 0.35f;
}

class LevelScreenshot : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = testfolders::NewTempFolder("zandor-shot");
        const std::string png = dir_ + "/level1000.png";
        const std::string cmd = std::string(ZANDOR_BINARY_DIR) +
                                "/zandor --headless --level 1000 " +
                                "--seconds 1 --size 540x960 --data-dir " + dir_ +
                                "/data --screenshot " + png + " >/dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        ok_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (ok_) shot_ = engine::Texture::LoadPNG(png);
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }
    static inline std::string dir_;
    static inline bool ok_ = false;
    static inline engine::TexturePtr shot_;
};

TEST_F(LevelScreenshot, IsWrittenAtTheScreenSize) {
    ASSERT_TRUE(ok_);
    ASSERT_TRUE(shot_);
    EXPECT_EQ(shot_->width(), 540);
    EXPECT_EQ(shot_->height(), 960);
}

TEST_F(LevelScreenshot, SandColourDominatesTheSandArea) {
    ASSERT_TRUE(shot_);
    Shot s(shot_);
    // A band across the middle of the field, away from the ball's and the basket's holes.
    int x0, y0, x1, y1;
    s.WorldToPixel(2, 45, x0, y0);
    s.WorldToPixel(38, 22, x1, y1);
    int sandy = 0, total = 0;
    for (int y = y0; y < y1; y += 3)
        for (int x = x0; x < x1; x += 3, ++total) sandy += Sandy(s.At(x, y));
    EXPECT_GT(sandy, total * 9 / 10) << sandy << " of " << total;
}

TEST_F(LevelScreenshot, TheGreenBallShowsWhereItStarts) {
    ASSERT_TRUE(shot_);
    Shot s(shot_);
    // Level 1000: one green ball at (20, 58). Look through its hole around it.
    int cx, cy;
    s.WorldToPixel(20, 58, cx, cy);
    int green = 0;
    for (int y = cy - 40; y <= cy + 40; ++y)
        for (int x = cx - 40; x <= cx + 40; ++x) {
            const Pixel p = s.At(x, y);
            green += p.g > p.r + 0.15f && p.g > p.b + 0.15f;
        }
    EXPECT_GT(green, 150) << "green pixels near the ball";
}

TEST_F(LevelScreenshot, NoLargeBlackOrBlankArea) {
    ASSERT_TRUE(shot_);
    Shot s(shot_);
    int black = 0;
    for (int y = 0; y < s.h(); y += 2)
        for (int x = 0; x < s.w(); x += 2) {
            const Pixel p = s.At(x, y);
            black += p.r + p.g + p.b < 0.12f;
        }
    EXPECT_LT(black, s.w() * s.h() / 4 / 50) << "under 2% near-black";
    // No 60 x 60 block of one flat colour: something is drawn everywhere.
    for (int by = 0; by + 60 <= s.h(); by += 60)
        for (int bx = 0; bx + 60 <= s.w(); bx += 60) {
            float lo = 3, hi = 0;
            for (int y = by; y < by + 60; y += 4)
                for (int x = bx; x < bx + 60; x += 4) {
                    const Pixel p = s.At(x, y);
                    lo = std::min(lo, p.r + p.g + p.b);
                    hi = std::max(hi, p.r + p.g + p.b);
                }
            // The sky gradient changes slowly, so allow smooth areas but not a dead flat one.
            EXPECT_GT(hi - lo, 0.002f) << "flat block at " << bx << "," << by;
        }
}

}  // namespace
