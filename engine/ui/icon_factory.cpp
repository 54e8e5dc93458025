/*
 * Draws icons on the CPU by evaluating signed distances at pixel centres. Each factory method
 * passes a name, a size and a draw function to Cached, which returns the one texture held for that
 * name and clamped size. A draw function makes a Painter, fills shapes from the back layer to the
 * front and moves the image out with Take. The order of fills matters, because later ones blend
 * over earlier ones. The cache and its mutex are the only state that outlives a call.
 */
#include "engine/ui/icon_factory.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

using Sdf = std::function<float(Vector2)>;
constexpr float PI = std::numbers::pi_v<float>;

// Shapes as signed distances in icon units: the picture spans 0..1 both ways, y up; negative is
// inside.
float Circle(Vector2 p, Vector2 c, float r) {
  return glm::length(p - c) - r;
}

// Turns the point by -angle about the centre, which equals turning the box by +angle,
// counter-clockwise. The half size includes the rounding, so radius must not exceed its smaller
// side. With half (0.30, 0.19) and radius 0.06, a point 0.4 right of the centre gives d = (0.16,
// -0.13) and a distance of 0.16 - 0.06 = 0.10.
float Box(Vector2 p, Vector2 c, Vector2 half, float radius, float angle = 0) {
  Vector2 q = p - c;
  const float cs = std::cos(-angle), sn = std::sin(-angle);
  q = {cs * q.x - sn * q.y, sn * q.x + cs * q.y};
  const Vector2 d = glm::abs(q) - half + Vector2(radius);
  // The first term measures outside the inner box, the second is the negative depth inside it; at
  // least one of them is zero.
  return glm::length(glm::max(d, Vector2(0))) + std::min(std::max(d.x, d.y), 0.0f) - radius;
}

float Segment(Vector2 p, Vector2 a, Vector2 b, float r) {
  const Vector2 pa = p - a, ba = b - a;
  // Clamping to the ends gives the stroke round caps. The ends must differ, or this divides by
  // zero.
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - r;
}

// Takes the nearest edge for the size of the distance and counts edge crossings for its sign, so
// the corners may run either way round. It needs at least one corner, and neighbouring corners
// must differ because each edge is divided by its squared length.
float Polygon(Vector2 p, const std::vector<Vector2>& v) {
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1.0f;
  // j trails i and starts at the last corner, which closes the outline.
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    const Vector2 e = v[j] - v[i], w = p - v[i];
    const Vector2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    d = std::min(d, glm::dot(b, b));
    const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    // Flips once per edge crossed by a ray going right from p. The height test includes one end
    // only, so a ray through a corner is not counted twice.
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

// Starts straight up and goes counter-clockwise, alternating outer and inner corners: five points
// make ten corners, 36 degrees apart.
std::vector<Vector2> StarPoints(Vector2 c, float outer, float inner, int points) {
  std::vector<Vector2> v;
  for (int i = 0; i < points * 2; ++i) {
    const float a = PI / 2 + static_cast<float>(i) * PI / static_cast<float>(points);
    const float r = i % 2 == 0 ? outer : inner;
    v.push_back(c + r * Vector2(std::cos(a), std::sin(a)));
  }
  return v;
}

float Union(float a, float b) {
  return std::min(a, b);
}
// Negating b turns it inside out, so the maximum is inside only where a is inside and b is not.
float Subtract(float a, float b) {
  return std::max(a, -b);
}

// Paints shapes over each other with anti-aliased edges (a one-pixel ramp on the distance).
class Painter {
 public:
  explicit Painter(int size) : size_(size), image_(size, size) {}

  // A shape is a distance that changes no faster than the point moves (a union, a cut or a
  // widening of such distances is one too), so a block of pixels whose centre lies farther out
  // than the block reaches holds no covered pixel and is skipped whole: most of a picture is
  // outside most of its shapes. A shape cut off by other means (the drag hint's arc) is
  // `unbounded` and goes pixel by pixel.
  void Fill(const Sdf& sdf, Color color, bool unbounded = false) {
    const float pixel = 1.0f / static_cast<float>(size_);
    // Half the block's diagonal plus one pixel of slack for the soft edge. At size 128 that is
    // (5.66 + 1) / 128, about 0.052 icon units.
    const float reach = (BLOCK * 0.5f * std::numbers::sqrt2_v<float> + 1.0f) * pixel;
    for (int by = 0; by < size_; by += BLOCK) {
      for (int bx = 0; bx < size_; bx += BLOCK) {
        // Blocks at the right and bottom are trimmed when the size is no multiple of BLOCK, and
        // the centre is taken from the trimmed block.
        const int ex = std::min(bx + BLOCK, size_), ey = std::min(by + BLOCK, size_);
        // Image rows run downwards while icon units have y up, hence the 1 - here and for each
        // pixel below.
        const Vector2 centre(static_cast<float>(bx + ex) * 0.5f * pixel,
                             1.0f - static_cast<float>(by + ey) * 0.5f * pixel);
        if (!unbounded && sdf(centre) > reach) continue;
        for (int y = by; y < ey; ++y) {
          for (int x = bx; x < ex; ++x) {
            const Vector2 p((static_cast<float>(x) + 0.5f) * pixel,
                            1.0f - (static_cast<float>(y) + 0.5f) * pixel);
            // Coverage is 0.5 on the edge, full from half a pixel inside and zero from half a
            // pixel outside; a centre a quarter pixel outside gets 0.25.
            const float coverage = std::clamp(0.5f - sdf(p) / pixel, 0.0f, 1.0f);
            if (coverage > 0) Blend(x, y, color, coverage);
          }
        }
      }
    }
  }
  // The shape with a dark rim around it, so a white icon reads on any background.
  void FillOutlined(const Sdf& sdf, Color fill, Color rim, float rimWidth, bool unbounded = false) {
    // Lowering the distance by rimWidth grows the shape by that much. The grown shape is painted
    // first and whole, so the fill must follow to leave only the rim showing.
    Fill([&](Vector2 p) { return sdf(p) - rimWidth; }, rim, unbounded);
    Fill(sdf, fill, unbounded);
  }
  // Moves the pixels out, so it must be the last call on a painter.
  Image Take() { return std::move(image_); }

 private:
  static constexpr int BLOCK = 8;

  // Source-over blending with colours not multiplied by alpha. Half-covered white over a pixel
  // with alpha 0 gives oa = 0.5 and channel 0.5 / 0.5 = 1, so it stores white with alpha 128 and
  // soft edges do not darken.
  void Blend(int x, int y, Color c, float coverage) {
    const Color32 d = image_.Pixel(x, y);
    const float sa = c.a * coverage;
    const float da = d.a / 255.0f;
    const float oa = sa + da * (1 - sa);
    auto channel = [&](float s, std::uint8_t dst) {
      // Dividing by oa undoes the alpha weighting; the test avoids 0 / 0 where both layers are
      // clear.
      const float out = oa > 0 ? (s * sa + dst / 255.0f * da * (1 - sa)) / oa : 0.0f;
      return static_cast<std::uint8_t>(std::lround(std::clamp(out, 0.0f, 1.0f) * 255));
    };
    image_.SetPixel(x, y,
                    {channel(c.r, d.r), channel(c.g, d.g), channel(c.b, d.b),
                     static_cast<std::uint8_t>(std::lround(oa * 255))});
  }

  int size_;
  Image image_;
};

constexpr Color WHITE{1, 1, 1, 1};
constexpr Color RIM{0.12f, 0.12f, 0.16f, 0.9f};
constexpr float RIM_WIDTH = 0.035f;

Image DrawCoin(int size) {
  Painter p(size);
  const Vector2 c(0.5f, 0.5f);
  p.Fill([&](Vector2 q) { return Circle(q, c, 0.47f); }, {0.62f, 0.38f, 0.05f, 1});
  // Shifted up by 0.015, so the darker disc beneath shows 0.055 wide at the bottom but only 0.025
  // at the top.
  p.Fill([&](Vector2 q) { return Circle(q, c + Vector2(0, 0.015f), 0.43f); },
         {1.0f, 0.80f, 0.18f, 1});
  // The absolute distance to a circle less 0.02 makes a ring 0.04 wide.
  p.Fill([&](Vector2 q) { return std::abs(Circle(q, c, 0.33f)) - 0.02f; },
         {0.85f, 0.58f, 0.08f, 1});
  const auto star = StarPoints(c, 0.22f, 0.1f, 5);
  p.Fill([&](Vector2 q) { return Polygon(q, star); }, {0.88f, 0.6f, 0.08f, 1});
  p.Fill(
      [&](Vector2 q) {
        // A disc minus its copy moved right and down leaves a crescent of shine at the upper left.
        return Subtract(Circle(q, c, 0.40f), Circle(q, c + Vector2(0.05f, -0.05f), 0.40f));
      },
      {1, 0.95f, 0.7f, 0.55f});
  return p.Take();
}

Image DrawVideo(int size) {
  Painter p(size);
  const std::vector<Vector2> lens{{0.66f, 0.42f}, {0.92f, 0.26f}, {0.92f, 0.70f}, {0.66f, 0.54f}};
  // All parts join into one distance before outlining, so the rim follows the common outline and
  // does not cross where parts meet. The body ends at x = 0.70 and the lens starts at 0.66, so
  // they overlap.
  auto shape = [&](Vector2 q) {
    float d = Box(q, {0.40f, 0.48f}, {0.30f, 0.19f}, 0.06f);
    d = Union(d, Polygon(q, lens));
    d = Union(d, Circle(q, {0.25f, 0.78f}, 0.11f));
    d = Union(d, Circle(q, {0.52f, 0.78f}, 0.11f));
    return d;
  };
  p.FillOutlined(shape, WHITE, RIM, RIM_WIDTH);
  return p.Take();
}

Image DrawSettings(int size) {
  Painter p(size);
  const Vector2 c(0.5f, 0.5f);
  auto gear = [&](Vector2 q) {
    float d = Circle(q, c, 0.30f);
    for (int i = 0; i < 8; ++i) {
      const float a = static_cast<float>(i) * PI / 4;
      // Each tooth is turned by its own angle to point outwards. It spans 0.26 to 0.42 from the
      // centre and so overlaps the disc of radius 0.30.
      d = Union(d, Box(q, c + 0.34f * Vector2(std::cos(a), std::sin(a)), {0.08f, 0.07f}, 0.02f, a));
    }
    // The hole is cut after the teeth are joined, and the rim also grows inwards around it.
    return Subtract(d, Circle(q, c, 0.13f));
  };
  p.FillOutlined(gear, WHITE, RIM, RIM_WIDTH);
  return p.Take();
}

Image DrawCollection(int size) {
  Painter p(size);
  const float angles[3] = {0.35f, 0.0f, -0.35f};
  const Vector2 centres[3] = {{0.34f, 0.47f}, {0.5f, 0.52f}, {0.66f, 0.47f}};
  const Color faces[3] = {{0.55f, 0.75f, 1, 1}, {1, 0.85f, 0.4f, 1}, {1, 1, 1, 1}};
  for (int i = 0; i < 3; ++i) {
    auto card = [&, i](Vector2 q) { return Box(q, centres[i], {0.17f, 0.26f}, 0.04f, angles[i]); };
    // Each card is outlined on its own, so its rim separates it from the card below; the last one
    // lies in front and carries the star.
    p.FillOutlined(card, faces[i], RIM, RIM_WIDTH);
  }
  const auto star = StarPoints({0.66f, 0.49f}, 0.09f, 0.04f, 5);
  p.Fill([&](Vector2 q) { return Polygon(q, star); }, {0.95f, 0.65f, 0.1f, 1});
  return p.Take();
}

Image DrawHand(int size) {
  Painter p(size);
  auto hand = [&](Vector2 q) {
    float d = Box(q, {0.52f, 0.30f}, {0.21f, 0.19f}, 0.09f);           // palm and folded fingers
    d = Union(d, Segment(q, {0.40f, 0.40f}, {0.40f, 0.86f}, 0.075f));  // index finger, up
    d = Union(d, Segment(q, {0.54f, 0.44f}, {0.55f, 0.52f}, 0.07f));   // knuckles
    d = Union(d, Segment(q, {0.66f, 0.42f}, {0.67f, 0.49f}, 0.065f));
    d = Union(d, Segment(q, {0.33f, 0.26f}, {0.20f, 0.42f}, 0.07f));  // thumb
    return d;
  };
  p.FillOutlined(hand, WHITE, RIM, RIM_WIDTH * 1.3f);
  // Painted after the hand and without a rim, covering the palm's lower edge at y = 0.11.
  p.Fill(
      [&](Vector2 q) {
        return Box(q, {0.52f, 0.12f}, {0.16f, 0.035f}, 0.02f);
      },
      {0.75f, 0.8f, 0.9f, 1});  // cuff
  return p.Take();
}

Image DrawDragHint(int size) {
  Painter p(size);
  const Vector2 c(0.5f, 0.22f);
  auto arrow = [&](Vector2 q) {
    // An arc from the left to the upper right, with its head at the end.
    const Vector2 d = q - c;
    const float angle = std::atan2(d.y, d.x);
    float arc = std::abs(glm::length(d) - 0.42f) - 0.05f;
    // Cuts the ring to the angles between 0.55 and 2.9 radians. The jump to 1000 breaks the
    // distance rule that block skipping relies on, so the fill below passes true for unbounded.
    if (angle < 0.55f || angle > 2.9f) arc = 1e3f;
    // A disc as wide as the stroke rounds off the cut left end.
    arc = Union(arc, Circle(q, c + 0.42f * Vector2(std::cos(2.9f), std::sin(2.9f)), 0.05f));
    // The head runs from 0.75 to 0.35 radians, so it hides the arc's other cut at 0.55.
    const Vector2 tip = c + 0.42f * Vector2(std::cos(0.35f), std::sin(0.35f));
    const Vector2 base = c + 0.42f * Vector2(std::cos(0.75f), std::sin(0.75f));
    const Vector2 n = glm::normalize(base - c);
    const std::vector<Vector2> head{tip, base + n * 0.13f, base - n * 0.13f};
    return Union(arc, Polygon(q, head));
  };
  p.FillOutlined(arrow, WHITE, RIM, RIM_WIDTH, true);
  return p.Take();
}

Image DrawCheck(int size) {
  Painter p(size);
  auto check = [](Vector2 q) {
    // Both strokes share the point (0.42, 0.27), where their round caps form the joint.
    return Union(Segment(q, {0.18f, 0.52f}, {0.42f, 0.27f}, 0.08f),
                 Segment(q, {0.42f, 0.27f}, {0.84f, 0.76f}, 0.08f));
  };
  p.FillOutlined(check, WHITE, RIM, RIM_WIDTH);
  return p.Take();
}

Image DrawCross(int size) {
  Painter p(size);
  auto cross = [](Vector2 q) {
    return Union(Segment(q, {0.22f, 0.22f}, {0.78f, 0.78f}, 0.08f),
                 Segment(q, {0.22f, 0.78f}, {0.78f, 0.22f}, 0.08f));
  };
  p.FillOutlined(cross, WHITE, RIM, RIM_WIDTH);
  return p.Take();
}

Image DrawLock(int size) {
  Painter p(size);
  auto lock = [](Vector2 q) {
    // The second term keeps only the part of the ring above y = 0.58. The legs have the ring's
    // thickness and reach from 0.59 down to 0.41, overlapping both the cut and the body's top at
    // 0.54.
    const float shackle = std::max(std::abs(Circle(q, {0.5f, 0.58f}, 0.19f)) - 0.055f, 0.58f - q.y);
    const float legs =
        Union(Box(q, {0.31f, 0.5f}, {0.055f, 0.09f}, 0), Box(q, {0.69f, 0.5f}, {0.055f, 0.09f}, 0));
    return Union(Union(shackle, legs), Box(q, {0.5f, 0.32f}, {0.3f, 0.22f}, 0.05f));
  };
  p.FillOutlined(lock, {0.85f, 0.85f, 0.9f, 1}, RIM, RIM_WIDTH);
  p.Fill(
      [](Vector2 q) {
        return Union(Circle(q, {0.5f, 0.36f}, 0.06f),
                     Box(q, {0.5f, 0.26f}, {0.025f, 0.07f}, 0.01f));
      },
      RIM);
  return p.Take();
}

Image DrawStar(int size) {
  Painter p(size);
  const auto star = StarPoints({0.5f, 0.47f}, 0.46f, 0.2f, 5);
  // Adding 0.01 shrinks the star slightly before the rim is grown from it.
  p.FillOutlined([&](Vector2 q) { return Polygon(q, star) + 0.01f; }, {1, 0.82f, 0.2f, 1},
                 {0.65f, 0.4f, 0.05f, 1}, RIM_WIDTH);
  return p.Take();
}

Image DrawArrow(int size) {
  Painter p(size);
  const std::vector<Vector2> head{{0.5f, 0.08f}, {0.88f, 0.48f}, {0.12f, 0.48f}};
  auto arrow = [&](Vector2 q) {
    // The shaft ends at y = 0.46, below the head's flat top at 0.48, so no gap shows.
    return Union(Polygon(q, head), Box(q, {0.5f, 0.68f}, {0.14f, 0.22f}, 0.03f));
  };
  p.FillOutlined(arrow, WHITE, RIM, RIM_WIDTH);
  return p.Take();
}

Image DrawCircle(int size) {
  Painter p(size);
  p.Fill([](Vector2 q) { return Circle(q, {0.5f, 0.5f}, 0.49f); }, WHITE);
  return p.Take();
}

// Each picture is drawn once per size; the game asks for the same few again and again.
TexturePtr Cached(const char* name, int size, Image (*draw)(int)) {
  static std::mutex mutex;
  static std::map<std::pair<std::string, int>, TexturePtr> cache;
  // Clamped before the lookup, so sizes 2000 and 1024 share one entry and Painter never divides by
  // zero.
  size = std::clamp(size, 8, 1024);
  std::lock_guard lock(mutex);
  TexturePtr& slot = cache[{name, size}];
  // The lock is held through creation, so two threads cannot both make the same entry. The size is
  // captured by value, which keeps the callback valid beyond this call.
  if (!slot)
    slot = Texture::Drawn(
        size, size, [draw, size] { return draw(size); }, name);
  return slot;
}

}  // namespace

// The name is part of the cache key, so each picture needs its own: a repeated name would return
// whichever picture was made first at that size.
TexturePtr IconFactory::Coin(int size) {
  return Cached("coin", size, DrawCoin);
}
TexturePtr IconFactory::Video(int size) {
  return Cached("video", size, DrawVideo);
}
TexturePtr IconFactory::Settings(int size) {
  return Cached("settings", size, DrawSettings);
}
TexturePtr IconFactory::Collection(int size) {
  return Cached("collection", size, DrawCollection);
}
TexturePtr IconFactory::Hand(int size) {
  return Cached("hand", size, DrawHand);
}
TexturePtr IconFactory::DragHint(int size) {
  return Cached("drag hint", size, DrawDragHint);
}
TexturePtr IconFactory::Check(int size) {
  return Cached("check", size, DrawCheck);
}
TexturePtr IconFactory::Cross(int size) {
  return Cached("cross", size, DrawCross);
}
TexturePtr IconFactory::Lock(int size) {
  return Cached("lock", size, DrawLock);
}
TexturePtr IconFactory::Star(int size) {
  return Cached("star", size, DrawStar);
}
TexturePtr IconFactory::Arrow(int size) {
  return Cached("arrow", size, DrawArrow);
}
TexturePtr IconFactory::Circle(int size) {
  return Cached("circle", size, DrawCircle);
}

}  // namespace engine
