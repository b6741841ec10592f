// The hint arrow: the dense path of a recorded drag, its thinning, the dots of the part still to
// dig, the start marker, the arrow head and the line; one drawing per drag index.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "actors/SolutionScript.h"
#include "engine/core/Scene.h"
#include "engine/render/Render.h"

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kEps = 1e-3f;

std::vector<DragPos> Drag(std::initializer_list<Vec2> points) {
    std::vector<DragPos> out;
    for (Vec2 p : points) out.emplace_back(p);
    return out;
}

std::vector<float> Xs(const std::vector<Vec2>& points) {
    std::vector<float> xs;
    for (Vec2 p : points) xs.push_back(p.x);
    return xs;
}

// A size mismatch leaves this helper before the loop could read past the end. It does not stop the
// calling test, which goes on with its next check.
void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], kEps) << i;
}

// Builds an arrow by hand with its line, two markers and a dot template that counts its calls, so
// tests can tell a redrawn arrow from one left alone.
class SolutionScriptTest : public ::testing::Test {
  protected:
    SolutionScriptTest() {
        engine::GameObject* root = scene.CreateObject("Solution Arrow");
        arrow = root->AddComponent<SolutionScript>();
        arrow->line = root->AddComponent<engine::LineRenderer>();
        arrow->startTRN = scene.CreateObject("Start", root->transform())->transform();
        arrow->endTRN = scene.CreateObject("End", root->transform())->transform();
        arrow->dotTemplate = [this](engine::Scene& s) {
            ++dotsBuilt;
            return s.CreateObject("Dot");
        };
        scene.Tick(1.0f / 60);  // the arrow cleans up before its first frame
    }

    // Checks each dot's height, depth and parent while collecting, so it suits just the drags that
    // run along y = 0.
    std::vector<float> DotXs() const {
        std::vector<float> xs;
        for (engine::Transform* dot : arrow->objects) {
            EXPECT_NEAR(dot->position().y, 0, kEps);
            EXPECT_FLOAT_EQ(dot->position().z, SolutionScript::zPos);
            EXPECT_EQ(dot->parent(), arrow->transform());
            xs.push_back(dot->position().x);
        }
        return xs;
    }
    bool Shown(engine::Transform* t) const { return t->gameObject()->activeSelf(); }

    engine::Scene scene;
    SolutionScript* arrow = nullptr;
    int dotsBuilt = 0;
};

TEST(SolutionScriptPath, StraightDragOfTenAndAHalfUnits) {
    // A value no path position can have, so the check of the mark below shows that DensePath has
    // set it.
    int mark = -2;
    float total = 0;
    const auto dense = SolutionScript::DensePath(Drag({{0, 0}, {10.5f, 0}}), 1, mark, total);
    ASSERT_EQ(dense.size(), 101u) << "the start, 99 points 0.1 apart, the end";
    EXPECT_NEAR(dense[1].x, 0.1f, kEps);
    EXPECT_NEAR(dense[99].x, 9.9f, kEps);
    EXPECT_NEAR(dense[100].x, 10.5f, kEps);
    for (Vec2 p : dense) EXPECT_FLOAT_EQ(p.y, 0);
    EXPECT_NEAR(total, 10.5f, kEps);
    // The mark is the first dense point of the stretch that leads to the chosen drag point. For
    // drag point 1 that is the point right after the start.
    EXPECT_EQ(mark, 1);

    const auto thinned = SolutionScript::Thin(dense, total, mark);
    // The spacing for 10.5 is 2.25, but thinning can pick just from points 0.1 apart, so the first
    // step lands on 2.3. After 9.2 there is no room for another step, and the end point is left
    // out.
    ExpectNear(Xs(thinned), {0, 2.3f, 4.6f, 6.9f, 9.2f});
    EXPECT_EQ(mark, 1);
}

TEST(SolutionScriptPath, DensePathSkipsNearDuplicatesAndShortStretchesAddTheirEnd) {
    int mark = -2;
    float total = 0;
    // The second point is 0.005 from the first (skipped); the last stretch is 0.6 long.
    const auto dense =
        SolutionScript::DensePath(Drag({{0, 0}, {0.005f, 0}, {3, 0}, {3.6f, 0}}), 3, mark, total);
    // The start, 29 points up to 2.9, the end at 3, and the end at 3.6. The skipped point adds
    // nothing, and a stretch shorter than one unit gets no points in between.
    ASSERT_EQ(dense.size(), 1u + 29 + 1 + 1);
    EXPECT_NEAR(dense[29].x, 2.9f, kEps);
    EXPECT_NEAR(dense[30].x, 3.0f, kEps);
    EXPECT_NEAR(dense[31].x, 3.6f, kEps);
    EXPECT_NEAR(total, 3.6f, kEps);
    // The stretch to drag point 3 consists of a single point, so the mark falls on the last point
    // of the path.
    EXPECT_EQ(mark, 31);
}

TEST(SolutionScriptPath, DensePathStaysBoundedForFarFlungDragPoints) {
    // Drag points at the 32-bit limits (as no stored record may hold any more) once asked for
    // tens of millions of points; past the bound each stretch adds its end point only.
    std::vector<DragPos> far;
    // The x side flips with each point and the y side with every second one, so each stretch spans
    // the whole width of the range.
    for (int k = 0; k < 40; ++k)
        far.emplace_back(k % 2 ? INT32_MAX : INT32_MIN, k % 4 < 2 ? INT32_MIN : INT32_MAX);
    int mark = -2;
    float total = 0;
    const auto dense = SolutionScript::DensePath(far, 39, mark, total);
    // The bound limits the points in between, while the ends of the stretches may still come on
    // top, at most one per drag point.
    EXPECT_LE(dense.size(), static_cast<size_t>(SolutionScript::kMaxDensePoints) + far.size());
    EXPECT_EQ(dense.back().x, far.back().ToVector2().x) << "every drag point is still on the path";
    EXPECT_GE(mark, 0);
}

// For example, 3.9 leaves a remainder of 1.9, so the spacing is 2 + 0.95 = 2.95. The result is at
// least 2 and stays below 3.
TEST(SolutionScriptPath, SpacingIsTwoPlusHalfTheRemainderOfTwo) {
    struct Case {
        float total, spacing;
    } cases[] = {{10.5f, 2.25f}, {11, 2.5f}, {10.8f, 2.4f}, {10, 2}, {3.9f, 2.95f}, {0.5f, 2.25f}};
    for (const Case& c : cases)
        EXPECT_NEAR(SolutionScript::Spacing(c.total), c.spacing, 1e-4f) << c.total;
}

TEST_F(SolutionScriptTest, DotsMarkersAndLineForTheRemainingDrag) {
    struct Case {
        std::vector<DragPos> drag;
        int fromIndex;
        std::vector<float> dots;
        // The start marker sits on the drag point named by the index, and the head on the last
        // thinned point, which need not be the end of the drag.
        float start, head;
    } cases[] = {
        {Drag({{0, 0}, {10.5f, 0}}), 1, {2.3f, 4.6f, 6.9f, 9.2f}, 10.5f, 9.2f},
        // The mark of drag point 0 is the first point after the start: Q[0] never has a dot.
        {Drag({{0, 0}, {10.5f, 0}}), 0, {2.3f, 4.6f, 6.9f, 9.2f}, 0, 9.2f},
        {Drag({{0, 0}, {5, 0}, {10.5f, 0}}), 2, {6.9f, 9.2f}, 10.5f, 9.2f},
        // Total 11, spacing 2.5: Q is 0, 2.6, 5.2, 7.8, 10.5. The mark lies on the last dense
        // point, which thinning never looks at: no dots.
        {Drag({{0, 0}, {10.5f, 0}, {11, 0}}), 2, {}, 11, 10.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fromIndex " << c.fromIndex << " of " << c.drag.size()
                                        << ", start " << c.start);
        arrow->UpdateArrow1(c.drag, c.fromIndex);
        ExpectNear(DotXs(), c.dots);
        EXPECT_EQ(arrow->lastDragIndex, c.fromIndex);
        ASSERT_TRUE(Shown(arrow->startTRN));
        EXPECT_NEAR(arrow->startTRN->position().x, c.start, kEps);
        EXPECT_FLOAT_EQ(arrow->startTRN->position().z, SolutionScript::zPos);
        ASSERT_TRUE(Shown(arrow->endTRN));
        EXPECT_NEAR(arrow->endTRN->position().x, c.head, kEps) << "on the last thinned point";
        EXPECT_FLOAT_EQ(arrow->endTRN->position().z, SolutionScript::zPos);
        EXPECT_NEAR(arrow->endTRN->eulerAngles().z, 0, kEps) << "pointing along +x";
        EXPECT_TRUE(arrow->line->visible);
        ASSERT_EQ(arrow->line->points.size(), 5u) << "the line shows the whole drag";
        EXPECT_NEAR(arrow->line->points[0].x, 0, kEps);
        for (const Vec3& v : arrow->line->points) EXPECT_FLOAT_EQ(v.z, SolutionScript::lineZ);
        // The last two cases share index 2, and an unchanged index keeps the old drawing. Cleaning
        // up forgets the index, so the next case is drawn afresh.
        arrow->CleanUp();
    }
}

// The head takes its angle from the thinned points, and two of them are too few. A drag of 4.5 has
// a spacing of 2.25: after 2.3 the next step would land at 4.6, past the end.
TEST_F(SolutionScriptTest, ArrowHeadTurnsAlongTheLastStretchAndNeedsThreePoints) {
    struct Case {
        std::vector<DragPos> drag;
        bool head;
        float angle;
    } cases[] = {
        {Drag({{20, 10}, {20, 20.5f}}), true, 90},
        {Drag({{30, 10}, {19.5f, 10}}), true, 180},
        {Drag({{0, 0}, {4.5f, 0}}), false, 0},  // thinned to (0, 0) and (2.3, 0) only
    };
    for (const Case& c : cases) {
        // Each case uses index 0, so the clean-up at the end of the loop is what makes the next
        // one draw.
        arrow->UpdateArrow1(c.drag, 0);
        EXPECT_EQ(Shown(arrow->endTRN), c.head);
        if (c.head) {
            EXPECT_NEAR(arrow->endTRN->eulerAngles().z, c.angle, 1e-2f);
        }
        arrow->CleanUp();
    }
}

TEST_F(SolutionScriptTest, TheDrawingIsBuiltOncePerIndex) {
    const auto drag = Drag({{0, 0}, {10.5f, 0}});
    arrow->UpdateArrow1(drag, 1);
    // Keeps the old dots, because the list in the arrow is replaced by the rebuild and they are
    // checked for destruction afterwards.
    const std::vector<engine::Transform*> first = arrow->objects;
    const int built = dotsBuilt;
    // Five thinned points give four dots, as the first point never gets one.
    ASSERT_EQ(built, 4);
    arrow->UpdateArrow1(drag, 1);
    EXPECT_EQ(dotsBuilt, built) << "the same index leaves the drawing alone";
    EXPECT_EQ(arrow->objects, first);
    // The counter goes up once per drawing made, not once per call.
    EXPECT_EQ(arrow->progress, 1);

    arrow->UpdateArrow1(drag, 0);
    EXPECT_EQ(dotsBuilt, built + 4) << "a new index rebuilds";
    EXPECT_EQ(arrow->progress, 2);
    for (engine::Transform* dot : first) EXPECT_TRUE(dot->gameObject()->destroyed());
}

TEST_F(SolutionScriptTest, CleanUpAndIndexesPastTheEndLeaveNothingDrawn) {
    const auto drag = Drag({{0, 0}, {10.5f, 0}});
    arrow->UpdateArrow1(drag, 1);
    ASSERT_FALSE(arrow->objects.empty());
    arrow->UpdateArrow1(drag, 2);  // the player has reached the end of the drag
    EXPECT_TRUE(arrow->objects.empty());
    EXPECT_FALSE(arrow->line->visible);
    EXPECT_FALSE(Shown(arrow->startTRN));
    EXPECT_FALSE(Shown(arrow->endTRN));
    // The index is remembered even though nothing was drawn for it.
    EXPECT_EQ(arrow->lastDragIndex, 2);
    EXPECT_EQ(arrow->progress, 1) << "no drawing was made";

    // With an empty drag even index 0 is past the end, so it must be handled like the case above
    // and not read a point.
    arrow->UpdateArrow1({}, 0);
    EXPECT_TRUE(arrow->objects.empty());
    EXPECT_FALSE(arrow->line->visible);

    // Draws again first, so that CleanUp has dots, markers and a line to remove.
    arrow->UpdateArrow1(drag, 1);
    arrow->CleanUp();
    // No drag point has the index -1, so the next call with a valid index draws again.
    EXPECT_EQ(arrow->lastDragIndex, -1);
    EXPECT_TRUE(arrow->objects.empty());
    EXPECT_FALSE(arrow->line->visible);
    EXPECT_FALSE(Shown(arrow->startTRN));
    EXPECT_FALSE(Shown(arrow->endTRN));
}

}  // namespace
