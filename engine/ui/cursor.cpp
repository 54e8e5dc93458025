/*
 * Records the visibility first, so IsVisible answers without SDL video too.
 */
#include "engine/ui/cursor.h"

#include <SDL.h>

namespace engine {

void Cursor::SetVisible(bool visible) {
  visible_ = visible;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace engine
