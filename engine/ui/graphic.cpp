/*
 * Looks the RectTransform up on each call and stores no pointer.
 */
#include "engine/ui/graphic.h"

#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
  return GetComponent<RectTransform>();
}

}  // namespace engine
