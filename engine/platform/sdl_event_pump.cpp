/*
 * Turns the events SDL has queued since the last call into flags for the caller and pointer calls
 * on Input. Pump drains the queue and sorts the events; the mouse and finger handlers first bring
 * each position to drawable pixels, y up, relative to the viewport offset. The finger slots
 * outlive a pump, so a touch keeps one pointer id from down to up.
 */
#include "engine/platform/sdl_event_pump.h"

#include <SDL2/SDL.h>

#include "engine/core/input.h"

namespace engine {

SdlEventPump::Result SdlEventPump::Pump() {
  Result result;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        result.quit = true;
        break;
      case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_ESCAPE) result.quit = true;
        // Escape is tested before this line, so even a repeat of it quits. F11 and F12 come after
        // it, or a held key would ask for the same thing again and again.
        if (event.key.repeat) break;
        if (event.key.keysym.sym == SDLK_F11) result.toggleFullscreen = true;
        if (event.key.keysym.sym == SDLK_F12) result.screenshot = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) result.quit = true;
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) result.resized = true;
        if (event.window.event == SDL_WINDOWEVENT_MINIMIZED ||
            event.window.event == SDL_WINDOWEVENT_HIDDEN) {
          // Each branch clears the other's flag, so the last event wins: minimised and then
          // restored within one pump reports only restored.
          result.minimized = true;
          result.restored = false;
        }
        if (event.window.event == SDL_WINDOWEVENT_RESTORED ||
            event.window.event == SDL_WINDOWEVENT_SHOWN) {
          result.restored = true;
          result.minimized = false;
        }
        break;
      // Touch also arrives as synthesised mouse events; those are skipped so a tap counts once.
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
          OnMouseButton(event.type == SDL_MOUSEBUTTONDOWN, event.button.x, event.button.y);
        }
        break;
      case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID) OnMouseMotion(event.motion.x, event.motion.y);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        OnFinger(event.type, event.tfinger.fingerId, event.tfinger.x, event.tfinger.y);
        break;
      default:
        break;
    }
  }
  return result;
}

Vector2 SdlEventPump::FromWindow(int x, int y) const {
  // At least 1 by 1, so the division below never meets a zero size.
  Vector2 window = Vector2(glm::max(window_.Size(), Vector2Int(1, 1)));
  Vector2 pixels = Vector2(window_.DrawableSize());
  Vector2 scale = pixels / window;
  // With an 800x600 window over a 1600x1200 drawable the scale is 2, and (100, 50) becomes (200,
  // 1200 - 100) = (200, 1100) before the offset is taken off.
  return Vector2(static_cast<float>(x) * scale.x, pixels.y - static_cast<float>(y) * scale.y) -
         Vector2(viewportOffset_);
}

void SdlEventPump::OnMouseButton(bool down, int x, int y) {
  Vector2 position = FromWindow(x, y);
  down ? Input::InjectDown(position) : Input::InjectUp(position);
}

void SdlEventPump::OnMouseMotion(int x, int y) {
  Input::InjectMove(FromWindow(x, y));
}

void SdlEventPump::OnFinger(std::uint32_t type, std::int64_t fingerId, float x, float y) {
  Vector2 pixels = Vector2(window_.DrawableSize());
  // Finger positions are fractions of the window, y down.
  Vector2 position = Vector2(x * pixels.x, (1.0f - y) * pixels.y) - Vector2(viewportOffset_);
  int id = PointerIdFor(fingerId);
  if (type == SDL_FINGERDOWN) {
    Input::InjectDown(position, id);
  } else if (type == SDL_FINGERMOTION) {
    Input::InjectMove(position, id);
  } else {
    Input::InjectUp(position, id);
    // The slot is freed only once the up has gone out under its id; the next new finger may then
    // take it.
    fingers_[static_cast<std::size_t>(id)].reset();
  }
}

int SdlEventPump::PointerIdFor(std::int64_t fingerId) {
  for (std::size_t i = 0; i < fingers_.size(); ++i) {
    if (fingers_[i] == fingerId) return static_cast<int>(i);
  }
  // The lowest free slot is reused before the list grows. If fingers A and B hold 0 and 1 and A
  // lifts, C becomes 0 while B stays 1.
  for (std::size_t i = 0; i < fingers_.size(); ++i) {
    if (!fingers_[i]) {
      fingers_[i] = fingerId;
      return static_cast<int>(i);
    }
  }
  fingers_.push_back(fingerId);
  return static_cast<int>(fingers_.size() - 1);
}

}  // namespace engine
