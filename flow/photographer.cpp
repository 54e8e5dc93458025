/*
 * Writes a PNG with a transparent background for each level a unit accepts. Start launches
 * Capture, which makes the folder, shows one unit at a time, poses it, waits a frame and calls
 * Shoot, until PrepareToPhoto refuses the next level. Shoot builds the file name and hands the
 * main camera to TakeTransparentScreenshot, which renders into a temporary target. Units that are
 * gone are skipped, but a picture that fails ends the whole run.
 */
#include "flow/photographer.h"

#include <system_error>

#include <fmt/format.h>

#include "battle/monster.h"
#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/image/sdl_png.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/render/render_target.h"
#include "engine/render/scene_renderer.h"

namespace {

constexpr engine::Color TRANSPARENT_BLACK{0, 0, 0, 0};

// Puts the camera and the active target back however the capture ends.
class CameraRestore {
 public:
  // Copies the settings as they are now, so it has to be created before the capture changes them.
  explicit CameraRestore(engine::Camera& cam)
      : cam_(cam),
        target_(cam.targetTexture),
        clearFlags_(cam.clearFlags),
        background_(cam.backgroundColor),
        active_(engine::RenderTarget::active()) {}
  ~CameraRestore() {
    cam_.clearFlags = clearFlags_;
    cam_.backgroundColor = background_;
    cam_.targetTexture = target_;
    engine::RenderTarget::SetActive(active_);
  }
  CameraRestore(const CameraRestore&) = delete;
  CameraRestore& operator=(const CameraRestore&) = delete;

 private:
  engine::Camera& cam_;
  engine::RenderTarget* target_;
  engine::CameraClearFlags clearFlags_;
  engine::Color background_;
  engine::RenderTarget* active_;
};

}  // namespace

bool Photographer::TakeTransparentScreenshot(engine::Camera& cam, int width, int height,
                                             const std::filesystem::path& savePath) {
  if (width <= 0 || height <= 0) {
    engine::Log::Error("Photographer: no picture of {}x{} pixels for {}", width, height,
                       savePath.string());
    return false;
  }
  if (!engine::SceneRenderer::shared()) {
    engine::Log::Error("Photographer: nothing renders here (no window or GPU); {} not taken",
                       savePath.string());
    return false;
  }
  // Declared outside the block, so the picture outlives the render target and is encoded after the
  // camera has its settings back.
  engine::Image image;
  {
    CameraRestore restore(cam);
    std::unique_ptr<engine::RenderTarget> temporary = engine::RenderTarget::Create({width, height});
    if (!temporary) {
      engine::Log::Error("Photographer: no render target of {}x{} for {}", width, height,
                         savePath.string());
      return false;
    }
    engine::RenderTarget::SetActive(temporary.get());
    cam.targetTexture = temporary.get();
    cam.clearFlags = engine::CameraClearFlags::SolidColor;
    cam.backgroundColor = TRANSPARENT_BLACK;
    if (!engine::SceneRenderer::Render(cam)) return false;
    // Reads from the active target, so it has to come before SetActive(nullptr).
    image = engine::RenderTarget::active()->ReadPixels();
    // The restore runs before the temporary target goes, so nothing points at it afterwards.
    engine::RenderTarget::SetActive(nullptr);
    cam.targetTexture = nullptr;
  }
  std::vector<std::byte> png = engine::SdlPng::Encode(image);
  if (png.empty()) return false;
  return engine::Platform::WriteAllBytes(savePath, png);
}

std::filesystem::path Photographer::OutputDir() const {
  // Joined as strings because the path operator / drops the left side when the right one is
  // absolute: "/data" and "/Game/Screenshots" would give just "/Game/Screenshots".
  return engine::Platform::DataPath().string() + folder;
}

void Photographer::Start() {
  StartCoroutine(Capture());
}

engine::Task Photographer::Capture() {
  if (delay > 0) co_await engine::WaitForSeconds(delay);
  const std::filesystem::path dir = OutputDir();
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) {
    engine::Log::Error("Photographer: cannot create {}: {}", dir.string(), error.message());
    failed_ = finished_ = true;
    co_return;
  }
  for (const engine::Ref<Monster>& ref : monsters) {
    Monster* unit = ref.Get();
    if (!unit) continue;
    ShowOnly(unit);
    int level = 0;
    if (!unit->PrepareToPhoto(level)) continue;
    do {
      // The pose and the visibility set just before get a frame to take effect before the picture
      // is taken.
      co_await engine::NextFrame();
      // The unit may have gone while the frame ran.
      unit = ref.Get();
      if (!unit) break;
      if (!Shoot(*unit, level, dir)) {
        failed_ = finished_ = true;
        co_return;
      }
      // Counts up until a level is refused: if levels 0 to 2 are accepted, three files are written
      // and the refusal of 3 ends the loop.
      ++level;
    } while (unit->PrepareToPhoto(level));
  }
  engine::Log::Info("Photographer: {} portraits written to {}", filesWritten_, dir.string());
  finished_ = true;
}

void Photographer::ShowOnly(const Monster* unit) {
  for (const engine::Ref<Monster>& ref : monsters) {
    if (Monster* other = ref.Get()) other->gameObject().SetActive(other == unit);
  }
}

// A unit object named Archer at level 2 with the folder /out becomes /out/Archer_2.png, so the
// object names keep the files of different units apart.
bool Photographer::Shoot(const Monster& unit, int level, const std::filesystem::path& dir) {
  engine::Camera* cam = engine::Camera::main();
  const std::filesystem::path path =
      fmt::format(FILE_FORMAT, dir.string(), unit.gameObject().name(), level);
  if (!cam) {
    engine::Log::Error("Photographer: no main camera for {}", path.string());
    return false;
  }
  if (!TakeTransparentScreenshot(*cam, engine::Screen::width(), engine::Screen::height(), path)) {
    return false;
  }
  ++filesWritten_;
  return true;
}
