/*
 * Sizes an image's rectangle from its sprite: 200 x 100 pixels at 2 per unit become 100 x 50.
 */
#include "engine/ui/ui_image.h"

#include "engine/ui/rect_transform.h"

namespace engine {

void UIImage::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!sprite || !rt) return;
  // Zero or less counts as 1, avoiding a division by zero.
  const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f;
  rt->sizeDelta = {static_cast<float>(sprite->Width()) / ppu,
                   static_cast<float>(sprite->Height()) / ppu};
}

}  // namespace engine
