// Programs kept on disk come back working, and a kept file that no longer fits (another driver, a
// damaged file, a binary the driver refuses) is logged, replaced, and the program still draws.
#include "engine/render/program_cache.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "engine/platform/window.h"
#include "engine/render/shader.h"
#include "tests/support/scratch_folder.h"

namespace engine {
namespace {

constexpr int SIDE = 8;

// Corners follow from the vertex number, so no buffer is needed: 0 to 3 give (-1,-1), (3,-1),
// (-1,3), (3,3). The strip's first triangle already covers the whole view.
constexpr const char* VERTEX = R"(#version 300 es
void main() {
  vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  gl_Position = vec4(corner, 0.0, 1.0);
}
)";
constexpr const char* FRAGMENT = R"(#version 300 es
precision mediump float;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncating matters: a shorter spoiled file must not keep the old tail. The temporary stream
// closes at the end of the statement, so the bytes are on disk before the next build reads them.
void WriteAll(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

// ProgramCache keeps its folder and counts in static state, which outlives a test, so SetUp sets
// both and TearDown takes the folder away again.
class ProgramCacheTest : public testing::Test {
 protected:
  void SetUp() override {
    // Must come before the window is created, as SDL picks its video driver when video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    window_ = Window::Create({"program cache test", SIDE, SIDE, false, true, false}, &error);
    ASSERT_NE(window_, nullptr) << error;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    // Skipping leaves SetUp here, but TearDown still runs, hence its checks on vao_ and folder_.
    if (formats == 0) GTEST_SKIP() << "this driver offers no program binaries";
    folder_ = ScratchFolder("mf_program_cache_");
    // A subfolder, so that NoFolderKeepsNothing can tell by its absence that nothing was written.
    ProgramCache::SetFolder(folder_ / "programs");
    ProgramCache::ResetCounts();
    // Stays empty: the shader reads no attributes, but a desktop core context draws only with a
    // vertex array bound.
    glGenVertexArrays(1, &vao_);
  }
  void TearDown() override {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    ProgramCache::SetFolder({});
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  // Builds the probe program and draws with it; the red level of the middle pixel, or -1.
  int BuildAndDraw(float red) {
    // The shader lives for one call, so a second call stands for the program's next start.
    std::unique_ptr<Shader> shader = Shader::Create("probe", VERTEX, FRAGMENT);
    if (!shader) return -1;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, SIDE, SIDE);
    // Black first, so a draw that does nothing reads 0 and not the red of the call before.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    shader->Use();
    shader->Set("uColor", Vector4(red, 0, 0, 1));
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    unsigned char pixel[4] = {};
    glReadPixels(SIDE / 2, SIDE / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return pixel[0];
  }

  // Must name the same program and sources as BuildAndDraw, or the tests look at another file.
  std::filesystem::path File() const { return ProgramCache::FileFor("probe", VERTEX, FRAGMENT); }

  std::unique_ptr<Window> window_;
  std::filesystem::path folder_;
  GLuint vao_ = 0;
  LogCapture log_;
};

TEST_F(ProgramCacheTest, AKeptProgramComesBackAndDraws) {
  EXPECT_NEAR(BuildAndDraw(1.0f), 255, 1);
  ASSERT_TRUE(std::filesystem::is_regular_file(File()));
  EXPECT_EQ(ProgramCache::counts().stored, 1);
  EXPECT_EQ(ProgramCache::counts().loaded, 0);

  // Half red is 127.5 of 255, so 127 and 128 both pass; a level unlike the first shows the uniform
  // was set anew.
  EXPECT_NEAR(BuildAndDraw(0.5f), 128, 1) << "the kept program takes its uniforms";
  EXPECT_EQ(ProgramCache::counts().loaded, 1);
  EXPECT_EQ(ProgramCache::counts().stored, 1) << "nothing compiled the second time";
  EXPECT_EQ(log_.Count(LogLevel::Warning), 0);
}

// Each way a kept file can go wrong: the program is compiled again, drawn right, kept afresh.
TEST_F(ProgramCacheTest, AStaleOrBadFileIsLoggedAndReplaced) {
  const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  struct Case {
    const char* what;
    // A plain function pointer takes only lambdas without captures, so the renderer's name is
    // passed in.
    std::string (*spoil)(std::string bytes, const std::string& renderer);
    const char* logged;
  };
  const Case cases[] = {
      {"another driver",
       [](std::string bytes, const std::string& renderer) {
         // Flips the case of a letter ('l' 0x6c becomes 'L' 0x4c) and keeps the length, so only
         // the driver's name differs.
         bytes[bytes.find(renderer)] ^= 0x20;
         return bytes;
       },
       "was compiled by another driver"},
      {"cut short",
       [](std::string bytes, const std::string&) { return bytes.substr(0, bytes.size() / 2); },
       "is damaged"},
      {"not ours", [](std::string, const std::string&) { return std::string("hello"); },
       "is damaged"},
      {"a binary the driver refuses",
       [](std::string bytes, const std::string&) {
         // The length stays the same, so the file gets past the cache's own checks and reaches the
         // driver. Needs at least 128 bytes.
         for (std::size_t i = bytes.size() - 64; i < bytes.size(); ++i) bytes[i] = '\x5a';
         for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i) bytes[i] = '\x5a';
         return bytes;
       },
       "the driver refused"},
  };
  ASSERT_NEAR(BuildAndDraw(1.0f), 255, 1);
  // Read once, so the cases all spoil the same good file and not what the case before left.
  const std::string good = ReadAll(File());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(File(), c.spoil(good, renderer));
    log_.Clear();
    // Drops the counts of the earlier builds: the next build must store one, and the one after
    // load it.
    ProgramCache::ResetCounts();
    EXPECT_NEAR(BuildAndDraw(1.0f), 255, 1);
    EXPECT_TRUE(log_.Contains(c.logged));
    EXPECT_EQ(ProgramCache::counts().loaded, 0);
    EXPECT_EQ(ProgramCache::counts().stored, 1) << "kept afresh";
    EXPECT_NEAR(BuildAndDraw(0.5f), 128, 1);
    EXPECT_EQ(ProgramCache::counts().loaded, 1) << "and the fresh file serves the next start";
  }
}

TEST_F(ProgramCacheTest, NoFolderKeepsNothing) {
  ProgramCache::SetFolder({});
  EXPECT_NEAR(BuildAndDraw(1.0f), 255, 1);
  // Would count as loaded had the first build left a file behind.
  EXPECT_NEAR(BuildAndDraw(1.0f), 255, 1);
  EXPECT_EQ(ProgramCache::counts().stored, 0);
  EXPECT_EQ(ProgramCache::counts().loaded, 0);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "programs"));
}

}  // namespace
}  // namespace engine
