#include "engine/ui/ui_image.h"

#include "engine/ui/rect_transform.h"

namespace engine {

void UIImage::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!sprite || !rt) return;
  rt->sizeDelta = {static_cast<float>(sprite->Width()) / pixelsPerUnit,
                   static_cast<float>(sprite->Height()) / pixelsPerUnit};
}

}  // namespace engine
