#include "engine/platform/file_writer.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

class FileWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("mf_writer_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void Put(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }
  // Every name in the folder, so a temporary file left behind shows.
  std::vector<std::string> Names(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_;
};

TEST_F(FileWriterTest, ARegularFileIsReplacedWholeKeepingItsModeAndNothingElseStays) {
  const fs::path file = folder_ / "out.json";
  Put(file, "old and longer text");
  ::chmod(file.c_str(), 0640);
  EXPECT_EQ(FileWriter::Write(file, std::string_view("new")), "");
  EXPECT_EQ(Read(file), "new");
  struct stat st {};
  ::stat(file.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Names(folder_), std::vector<std::string>{"out.json"});

  // Missing folders are made; a name without a folder lands in the current one.
  EXPECT_EQ(FileWriter::Write(folder_ / "a" / "b" / "c.txt", std::string_view("deep")), "");
  EXPECT_EQ(Read(folder_ / "a" / "b" / "c.txt"), "deep");
}

TEST_F(FileWriterTest, ALinkWritesItsTargetAndAPlantedLinkIsNeverFollowed) {
  fs::create_directories(folder_ / "real");
  const fs::path target = folder_ / "real" / "picture.png";
  Put(target, "old");
  fs::create_symlink("real/picture.png", folder_ / "link.png");
  // The name the writer once used for its temporary file, planted to point at a victim.
  const fs::path victim = folder_ / "victim";
  Put(victim, "precious");
  fs::create_symlink(victim, folder_ / "real" / "picture.png.tmp");
  fs::create_symlink(victim, folder_ / "link.png.tmp");

  EXPECT_EQ(FileWriter::Write(folder_ / "link.png", std::string_view("new")), "");
  EXPECT_TRUE(fs::is_symlink(folder_ / "link.png"));
  EXPECT_EQ(Read(target), "new");
  EXPECT_EQ(Read(victim), "precious");
  EXPECT_EQ(Names(folder_ / "real"), (std::vector<std::string>{"picture.png", "picture.png.tmp"}));

  // A dangling link makes its target; a loop of links is refused.
  fs::create_symlink("real/fresh.txt", folder_ / "dangling");
  EXPECT_EQ(FileWriter::Write(folder_ / "dangling", std::string_view("made")), "");
  EXPECT_EQ(Read(folder_ / "real" / "fresh.txt"), "made");
  fs::create_symlink("loop2", folder_ / "loop1");
  fs::create_symlink("loop1", folder_ / "loop2");
  EXPECT_NE(FileWriter::Write(folder_ / "loop1", std::string_view("x")).find("links"),
            std::string::npos);
}

TEST_F(FileWriterTest, APipeIsWrittenInPlaceAndAReaderThatLeavesFailsTheWriteOnly) {
  const fs::path pipe = folder_ / "fifo";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_NE(FileWriter::Write(pipe, std::string_view("x")).find("no program reads it"),
            std::string::npos);

  // A reader that takes everything gets the bytes; the pipe stays a pipe.
  const std::string payload(200000, 'p');
  for (std::size_t keep : {payload.size(), std::size_t{10}}) {
    int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::atomic<std::size_t> got{0};
    std::thread drain([&] {
      char buffer[4096];
      while (got < keep) {
        ssize_t n = ::read(reader, buffer, sizeof buffer);
        if (n > 0) got += static_cast<std::size_t>(n);
        if (n == 0 && got > 0) break;
        if (n <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      ::close(reader);
    });
    std::string error = FileWriter::Write(pipe, payload);
    drain.join();
    if (keep == payload.size()) {
      EXPECT_EQ(error, "");
      EXPECT_EQ(got, payload.size());
    } else {
      // The reader went away after 10 bytes: a failure with its reason, and no SIGPIPE kill.
      EXPECT_NE(error.find("Broken pipe"), std::string::npos) << error;
    }
    EXPECT_TRUE(fs::is_fifo(pipe));
  }
}

// /dev/stdout on a pipe is a link to "pipe:[N]", which names no file: the same through a link of
// the test's own to the test's own pipe.
TEST_F(FileWriterTest, AStandardStreamOnAPipeIsWrittenInPlace) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const fs::path stream = folder_ / "stdout";
  fs::create_symlink("/proc/self/fd/" + std::to_string(fds[1]), stream);
  EXPECT_EQ(FileWriter::Write(stream, std::string_view("through the pipe")), "");
  ::close(fds[1]);
  char buffer[64] = {};
  const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
  ::close(fds[0]);
  EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), "through the pipe");
  EXPECT_EQ(Names(folder_), std::vector<std::string>{"stdout"});
}

TEST_F(FileWriterTest, DeviceNodesAreWrittenInPlaceAndAFullOneFails) {
  const fs::path null = folder_ / "null";
  const fs::path full = folder_ / "full";
  if (::mknod(null.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0 ||
      ::mknod(full.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0) {
    GTEST_SKIP() << "making device nodes needs CAP_MKNOD";
  }
  EXPECT_EQ(FileWriter::Write(null, std::string_view("gone")), "");
  EXPECT_NE(FileWriter::Write(full, std::string_view("nowhere")).find("No space left"),
            std::string::npos);
  EXPECT_TRUE(fs::is_character_file(null));
  EXPECT_TRUE(fs::is_character_file(full));
  EXPECT_EQ(Names(folder_), (std::vector<std::string>{"full", "null"}));
}

TEST_F(FileWriterTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  const fs::path file = folder_ / "save.json";
  Put(file, "before");
  // A folder in the way and a write the file size limit cuts short (a full disk, in effect).
  fs::create_directories(folder_ / "dir");
  EXPECT_NE(FileWriter::Write(folder_ / "dir", std::string_view("x")).find("folder"),
            std::string::npos);

  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 1000;
  ::setrlimit(RLIMIT_FSIZE, &small);
  std::string error = FileWriter::Write(file, std::string(5000, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_NE(error.find("save.json"), std::string::npos) << error;
  EXPECT_EQ(Read(file), "before");
  EXPECT_EQ(Names(folder_), (std::vector<std::string>{"dir", "save.json"}));
}

}  // namespace
}  // namespace engine
