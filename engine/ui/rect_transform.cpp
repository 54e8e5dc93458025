/*
 * Answers layout queries by walking up the parent chain. FrameOf recurses to a canvas or the root,
 * then combines each RectTransform's placement, turn and scale on the way back down, and the
 * matrix, rectangle and hit-test methods build on its result. The setters change only anchors,
 * pivot, size and local position. Nothing is cached here, so a query sees the current values of
 * every ancestor.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/planar_math.h"

namespace engine {
namespace {

using planar::Affine;
using planar::Apply;
using planar::PlanarAngle;

// The frame (own units to canvas units) and the rectangle, in those own units, that an object's
// children are placed in.
struct Frame {
  glm::mat3 toCanvas{1.0f};
  Rect rect;
};

// A canvas ends the walk: its own transform and anything above it have no effect on the result.
Frame FrameOf(const GameObject& object) {
  if (const Canvas* canvas = object.GetComponent<Canvas>()) {
    return {glm::mat3(1.0f), {0, 0, canvas->referenceResolution.x, canvas->referenceResolution.y}};
  }
  const GameObject* parent = object.parent();
  if (!parent) {
    // Not under a canvas: laid out against the standard reference area.
    const Frame root{glm::mat3(1.0f), {0, 0, Canvas::REFERENCE_WIDTH, Canvas::REFERENCE_HEIGHT}};
    const auto* rt = object.GetComponent<RectTransform>();
    if (!rt) return root;
    const auto placed = RectTransform::Place(root.rect, rt->anchorMin, rt->anchorMax, rt->pivot,
                                             rt->sizeDelta, rt->anchoredPosition());
    const Vector3 scale = object.transform().localScale();
    return {Affine(placed.pivotPosition, PlanarAngle(object.transform().localRotation()),
                   {scale.x, scale.y}),
            rt->rect()};
  }
  const Frame parentFrame = FrameOf(*parent);
  const auto* rt = object.GetComponent<RectTransform>();
  // Without a RectTransform the object's own position, turn and scale are skipped too.
  if (!rt) return parentFrame;
  const auto placed = RectTransform::Place(parentFrame.rect, rt->anchorMin, rt->anchorMax,
                                           rt->pivot, rt->sizeDelta, rt->anchoredPosition());
  const Vector3 scale = object.transform().localScale();
  // The parent's matrix stands on the left, so a point passes through the element's own placement
  // first. The origin of its units is the pivot, which is therefore the centre of turning and
  // scaling.
  return {parentFrame.toCanvas * Affine(placed.pivotPosition,
                                        PlanarAngle(object.transform().localRotation()),
                                        {scale.x, scale.y}),
          rt->rect()};
}

CanvasFit FitFor(const RectTransform& rt) {
  const Canvas* canvas = rt.canvas();
  return canvas ? canvas->Fit() : Canvas::DefaultFit();
}

}  // namespace

RectTransform::Placement RectTransform::Place(const Rect& parentRect, Vector2 anchorMin,
                                              Vector2 anchorMax, Vector2 pivot, Vector2 sizeDelta,
                                              Vector2 anchoredPosition) {
  // In a parent from 0 to 200, anchors 0.25 and 0.75 span 50 to 150. With sizeDelta 20, pivot 0.5
  // and anchored position 10, the size is 120 and the pivot lands at 110. Equal anchors span
  // nothing, so sizeDelta is then the whole size.
  const Vector2 lo = parentRect.min() + anchorMin * parentRect.size();
  const Vector2 hi = parentRect.min() + anchorMax * parentRect.size();
  const Vector2 size = (hi - lo) + sizeDelta;
  // The anchored position is measured from the point of the anchors' span the pivot names.
  const Vector2 reference = lo + (hi - lo) * pivot;
  return {reference + anchoredPosition, size};
}

Vector2 RectTransform::anchoredPosition() const {
  const Vector3& p = transform().localPosition();
  return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
  const Vector3& p = transform().localPosition();
  // Keeps z, which the layout does not use.
  transform().SetLocalPosition({position.x, position.y, p.z});
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  // With left 10 and right 30 in a parent 200 wide, the size is 200 - 40 = 160 and the pivot sits
  // at 100 - 10 = 90, so the element runs from 10 to 170.
  sizeDelta = {-(left + right), -(bottom + top)};
  SetAnchoredPosition({(left - right) * 0.5f, (bottom - top) * 0.5f});
}

Rect RectTransform::rect() const {
  const GameObject* parent = gameObject().parent();
  const Rect parentRect = parent ? FrameOf(*parent).rect
                                 : Rect{0, 0, Canvas::REFERENCE_WIDTH, Canvas::REFERENCE_HEIGHT};
  const Placement placed =
      Place(parentRect, anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition());
  return {-pivot.x * placed.size.x, -pivot.y * placed.size.y, placed.size.x, placed.size.y};
}

glm::mat3 RectTransform::LocalToCanvasMatrix() const {
  return FrameOf(gameObject()).toCanvas;
}

Rect RectTransform::WorldRect() const {
  const Frame frame = FrameOf(gameObject());
  const Rect& r = frame.rect;
  // All four corners are needed, since a turn can make any of them the outermost.
  const Vector2 corners[4] = {
      Apply(frame.toCanvas, r.min()), Apply(frame.toCanvas, {r.xMax(), r.yMin()}),
      Apply(frame.toCanvas, r.max()), Apply(frame.toCanvas, {r.xMin(), r.yMax()})};
  Vector2 lo = corners[0], hi = corners[0];
  for (const Vector2& c : corners) {
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  return Rect::MinMax(lo, hi);
}

Rect RectTransform::ScreenRect() const {
  return FitFor(*this).ToScreenRect(WorldRect());
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
  const Frame frame = FrameOf(gameObject());
  const glm::mat3 toCanvas = frame.toCanvas;
  // A collapsed scale has no inverse and covers nothing.
  if (std::abs(glm::determinant(toCanvas)) < 1e-12f) return false;
  // The point is taken back into the element's own units, where its rectangle is still
  // axis-aligned.
  const Vector2 canvasPoint = FitFor(*this).ToCanvas(screenPoint);
  return frame.rect.Contains(Apply(glm::inverse(toCanvas), canvasPoint));
}

Vector2 RectTransform::PivotCanvasPosition() const {
  return Apply(FrameOf(gameObject()).toCanvas, {0, 0});
}

void RectTransform::SetPivotCanvasPosition(Vector2 canvasPoint) {
  const GameObject* parent = gameObject().parent();
  const glm::mat3 parentToCanvas = parent ? FrameOf(*parent).toCanvas : glm::mat3(1.0f);
  // A collapsed parent cannot be inverted, so the position stays as it was.
  if (std::abs(glm::determinant(parentToCanvas)) < 1e-12f) return;
  const Vector2 inParent = Apply(glm::inverse(parentToCanvas), canvasPoint);
  const Vector2 current = PivotCanvasPosition();
  const Vector2 currentInParent = Apply(glm::inverse(parentToCanvas), current);
  // Adds the difference because the anchored position counts from the anchors' reference point,
  // which cancels out. Moving a pivot from 100 to 130 in the parent turns an anchored 10 into 40.
  SetAnchoredPosition(anchoredPosition() + (inParent - currentInParent));
}

Canvas* RectTransform::canvas() const {
  return Canvas::Of(gameObject());
}

}  // namespace engine
