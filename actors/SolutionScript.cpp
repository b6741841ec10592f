/*
 * Draws a recorded drag in two passes: DensePath fills the segments with closely spaced points,
 * and Thin keeps those far enough apart to draw. UpdateArrow1 clears the old drawing, carries the
 * player's index through both passes as the mark, then sets the markers, line and dots. The dots
 * belong to this object, which lists them in objects until CleanUp destroys them.
 */
#include "actors/SolutionScript.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "support/EzMath.h"

using engine::Vec2;
using engine::Vec3;

void SolutionScript::Show(engine::Transform* t, bool on) {
    if (t) t->gameObject()->SetActive(on);
}

void SolutionScript::CleanUp() {
    if (line) line->visible = false;
    engine::Scene* scene = gameObject() ? gameObject()->scene() : engine::Scene::current();
    for (engine::Transform* dot : objects)
        if (scene) scene->Destroy(dot->gameObject());
    objects.clear();
    lastDragIndex = -1;
    thinned_.clear();
    Show(startTRN, false);
    Show(endTRN, false);
}

std::vector<Vec2> SolutionScript::DensePath(const std::vector<DragPos>& dragList, int fromIndex,
                                            int& mark, float& total) {
    std::vector<Vec2> p;
    mark = -1;
    total = 0;
    if (dragList.empty()) return p;
    Vec2 last = dragList[0].ToVector2();
    p.push_back(last);
    for (int k = 0; k < static_cast<int>(dragList.size()); ++k) {
        // The mark is the index the next added point will get. It is taken before the length test,
        // so a drag point that is skipped as too close still gets one.
        if (k == fromIndex) mark = static_cast<int>(p.size());
        const Vec2 point = dragList[k].ToVector2();
        const Vec2 d = point - last;
        const float len = d.Length();
        // Skips repeated points, including the first, which is already in the path, and keeps the
        // division below away from zero.
        if (len <= 0.01f) continue;
        const Vec2 step = d * (0.1f / len);
        // Ten steps per whole unit: length 2.5 gives 20, so points at 0.1 to 1.9 and then the end
        // point. A segment shorter than 1 adds only its end. The count stays a double until it is
        // known to fit the room left, as a huge length would overflow an int.
        const double wanted = std::floor(double{len}) * 10.0;
        const double room = static_cast<double>(kMaxDensePoints) - static_cast<double>(p.size());
        const int limit = wanted < room ? static_cast<int>(wanted) : 0;
        for (int j = 1; j < limit; ++j) p.push_back(last + step * static_cast<float>(j));
        p.push_back(point);
        last = point;
        total += len;
    }
    return p;
}

float SolutionScript::Spacing(float total) {
    // The remainder of total over 2, halved, plus 2: a total of 7 leaves 1 and gives 2.5. The
    // result runs from 2 up to, but not including, 3.
    return (total - 2.0f * std::floor(total / 2.0f)) * 0.5f + 2.0f;
}

std::vector<Vec2> SolutionScript::Thin(const std::vector<Vec2>& dense, float total, int& mark) {
    std::vector<Vec2> q;
    if (dense.empty()) return q;
    const float s = Spacing(total);
    q.push_back(dense[0]);
    int remapped = -1;
    // The last dense point is not considered, so a mark on it or beyond it comes back as -1.
    for (int i = 0; i + 1 < static_cast<int>(dense.size()); ++i) {
        if (i == mark) remapped = static_cast<int>(q.size());
        if ((dense[i] - q.back()).Length() > s) q.push_back(dense[i]);
    }
    mark = remapped;
    return q;
}

void SolutionScript::UpdateArrow1(const std::vector<DragPos>& dragList, int fromIndex) {
    // CleanUp resets lastDragIndex to -1, so after it the same index is drawn afresh.
    if (fromIndex == lastDragIndex) return;
    CleanUp();
    if (fromIndex >= 0 && fromIndex < static_cast<int>(dragList.size())) {
        if (line) line->visible = true;
        int mark = -1;
        float total = 0;
        const std::vector<Vec2> dense = DensePath(dragList, fromIndex, mark, total);
        thinned_ = Thin(dense, total, mark);
        const std::vector<Vec2>& q = thinned_;

        const Vec2 start = dragList[fromIndex].ToVector2();
        if (startTRN) {
            startTRN->SetPosition(Vec3{start.x, start.y, zPos});
            Show(startTRN, true);
        }
        // The head points along the last two thinned points; with fewer than three points it stays
        // hidden, as CleanUp left it.
        if (endTRN && q.size() > 2) {
            const Vec2 tip = q.back();
            const Vec2 dir = tip - q[q.size() - 2];
            endTRN->SetPosition(Vec3{tip.x, tip.y, zPos});
            endTRN->SetEulerAngles(Vec3{0, 0, EzMath::GetAngle(dir.x, dir.y, false)});
            Show(endTRN, true);
        }
        if (line) {
            line->points.clear();
            for (const Vec2& v : q) line->points.push_back(Vec3{v.x, v.y, lineZ});
        }
        engine::Scene* scene = gameObject()->scene();
        // Dots start at the mark, while the line covers the whole path; a mark of -1 draws none.
        if (mark >= 0 && dotTemplate) {
            for (int i = mark; i < static_cast<int>(q.size()); ++i) {
                engine::GameObject* dot = scene->Build(dotTemplate);
                if (!dot) continue;
                dot->transform()->SetParent(transform(), false);
                dot->transform()->SetPosition(Vec3{q[i].x, q[i].y, zPos});
                objects.push_back(dot->transform());
            }
        }
        ++progress;
    }
    // Set last because CleanUp has just reset it. An index outside the list is stored too, after
    // merely clearing the drawing.
    lastDragIndex = fromIndex;
}
