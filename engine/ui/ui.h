// The UI module in one include, and how its parts fit:
//  - a root object with a Canvas (1080 x 1920 canvas units, fitted into the window, letterboxed)
//    and, below it, objects with a RectTransform each (anchors, pivot, sizeDelta; the anchored
//    position is the transform's local x, y and the scale its local scale, so Tween::LocalMove,
//    LocalMoveY and Scale animate UI);
//  - what they show: UIImage (colour, sprite, rounded panel; engine::Image is the CPU picture,
//  hence
//    the name), RawImage (a camera's picture), Text; Tween::Tint / Fade work on all three;
//  - Button (listeners, pressed look, click on press and release over it), EventSystem::RaycastAll
//    (UI under a screen point, topmost first), Cursor, TextLabel3D (world-space text);
//  - Texture (PNG or pixels) and IconFactory (the HUD's pictures drawn in code);
//  - CanvasFit: canvas units <-> screen pixels, and reference points given from the top-left.
// engine/render/ui_renderer.h draws it all after the 3D pass.
#pragma once

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_fit.h"
#include "engine/ui/cursor.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/icon_factory.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/text_label_3d.h"
#include "engine/ui/texture.h"
#include "engine/ui/ui_image.h"
