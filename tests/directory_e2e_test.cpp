// A run's working directory: the outputs replace their names and never write through a
// symlink, and a second run started while one waits at its introduction or is at work
// changes nothing.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/console/plain_display.h"
#include "platform/testing/test_dir.h"
#include "tests/hl_runner.h"

namespace hl::testing {
namespace {

// Enter at the introduction and the prompt, then "n" at every later question.
const std::string kKeys = "\n\n" + std::string(20, 'n');

class DirectoryE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hl.write_file("words.txt", "Social networks\nco-word analysis\nnetwork\n");
    hl.write_file("text.txt", "Social network analysis of co-word analysis\r\n"
                              "Co-word analysis of social networks\r\n");
  }
  // Every file of the working directory with its bytes.
  std::map<std::string, std::string> snapshot() const { return snapshot_of(hl); }
  static std::map<std::string, std::string> snapshot_of(const HlRunner& run) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(run.dir())) {
      const std::string name = e.path().filename().string();
      files[name] = run.read_file(name);
    }
    return files;
  }
  HlRunner hl;
};

TEST_F(DirectoryE2eTest, OutputsNamedBySymlinksReplaceTheLinksAndLeaveTheirTargets) {
  TestDir outside;
  const char* outputs[] = {"wftemp1.dbf", "words.dbf", "word.ntx", "hl.dbf",
                           "title.dbf",   "temp.dbf",  "matrix.dbf"};
  for (const char* name : outputs) {
    outside.write(name, "not hl's");
    std::filesystem::create_symlink(outside / name, hl.dir() / name);
  }
  HlRunner::Result r = hl.run(kKeys);

  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* name : outputs) {
    EXPECT_EQ(outside.read(name), "not hl's") << name;
    EXPECT_FALSE(std::filesystem::is_symlink(hl.dir() / name)) << name;
  }
  EXPECT_EQ(hl.read_file("words.dbf")[0], '\x03');
  EXPECT_EQ(hl.read_file("matrix.dbf")[0], '\x03');
  EXPECT_FALSE(hl.exists("wftemp1.dbf")) << "scratch tables go at the end of the run";
  // After the answer "n" temp.dbf stays: the structure rows of the rebuilt words.dbf.
  EXPECT_EQ(hl.read_file("temp.dbf")[0], '\x03');
}

// hl in the working directory with its keys and its screen on pipes held by the test.
class HeldRun {
 public:
  explicit HeldRun(const std::filesystem::path& dir) {
    int keys[2], screen[2];
    if (::pipe2(keys, O_CLOEXEC) != 0 || ::pipe2(screen, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(keys[0], STDIN_FILENO);
      ::dup2(screen[1], STDOUT_FILENO);
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDERR_FILENO);
      if (::chdir(dir.c_str()) == 0) ::execl(HL_BINARY, HL_BINARY, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(keys[0]);
    ::close(screen[1]);
    keys_ = keys[1];
    screen_ = screen[0];
  }
  ~HeldRun() {
    if (keys_ >= 0) ::close(keys_);
    if (screen_ >= 0) ::close(screen_);
    if (pid_ > 0 && !waited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool started() const { return pid_ > 0 && keys_ >= 0; }

  /// Reads the screen until hl waits for its first key; false when it ended before.
  bool wait_for_first_key() {
    const std::string separator = PlainDisplay::kSeparator;
    char buffer[4096];
    while (screen_text_.find(separator) == std::string::npos) {
      ssize_t n = ::read(screen_, buffer, sizeof buffer);
      if (n <= 0) return false;
      screen_text_.append(buffer, size_t(n));
    }
    return true;
  }
  /// Gives hl keys and leaves its input open.
  bool send(const std::string& keys) {
    return ::write(keys_, keys.data(), keys.size()) == ssize_t(keys.size());
  }
  /// Gives hl the rest of its keys, ends its input and waits for its exit status.
  int finish(const std::string& keys) {
    if (!send(keys)) return -1;
    ::close(std::exchange(keys_, -1));
    char buffer[4096];
    while (::read(screen_, buffer, sizeof buffer) > 0) {
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  int keys_ = -1;
  int screen_ = -1;
  bool waited_ = false;
  std::string screen_text_;
};

TEST_F(DirectoryE2eTest, ASecondRunDuringTheFirstGetsTheInUseErrorAndChangesNothing) {
  HeldRun first(hl.dir());
  ASSERT_TRUE(first.started());
  ASSERT_TRUE(first.wait_for_first_key()) << "the first run waits at its introduction";
  const auto before = snapshot();

  hl.write_file("words.txt", "another word list\n");  // what the second run would read
  const auto with_new_words = snapshot();
  HlRunner::Result second = hl.run(kKeys);

  EXPECT_EQ(second.status, 1) << second.err;
  EXPECT_NE(second.err.find("Create error: wftemp1.dbf"), std::string::npos) << second.err;
  EXPECT_NE(second.err.find("(DOS Error 32)"), std::string::npos) << second.err;
  EXPECT_EQ(snapshot(), with_new_words) << "the second run wrote nothing";

  hl.write_file("words.txt", before.at("words.txt"));
  EXPECT_EQ(first.finish(kKeys), 0);
  EXPECT_TRUE(hl.exists("matrix.dbf"));
  EXPECT_NE(hl.read_file("v2.txt").find("co-word analysis"), std::string::npos);
}

// Opens the FIFO at `path` for writing once a reader has it open; -1 when none comes
// within a bound far above the time hl takes to get there.
int open_when_read(const std::filesystem::path& path) {
  for (int i = 0; i < 6000; ++i) {
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      ::fcntl(fd, F_SETFL, 0);
      return fd;
    }
    ::usleep(10000);
  }
  return -1;
}

bool write_all(int fd, const std::string& bytes) {
  return ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
}

// The first run reads its titles from a FIFO, so it holds still in the middle of its
// work, its word list built, while the second run starts with another word file.
TEST_F(DirectoryE2eTest, ASecondRunWhileTheFirstIsAtWorkChangesNothingOfIt) {
  std::string titles;
  for (int i = 0; i < 2000; ++i)
    titles += "Social network analysis " + std::to_string(i) + " of co-word analysis\r\n";
  const std::string half = titles.substr(0, titles.size() / 2);
  const std::string words = hl.read_file("words.txt");
  HlRunner alone;
  alone.write_file("words.txt", words);
  alone.write_file("text.txt", titles);
  ASSERT_EQ(alone.run(kKeys).status, 0);

  std::filesystem::remove(hl.dir() / "text.txt");
  ASSERT_EQ(::mkfifo((hl.dir() / "text.txt").c_str(), 0600), 0);
  HeldRun first(hl.dir());
  ASSERT_TRUE(first.started());
  ASSERT_TRUE(first.send("\n\n"));
  const int fifo = open_when_read(hl.dir() / "text.txt");
  ASSERT_GE(fifo, 0) << "the first run never opened text.txt";
  ASSERT_TRUE(write_all(fifo, half));

  hl.write_file("words.txt", "another word list\n");
  HlRunner::Result second = hl.run(kKeys);
  EXPECT_EQ(second.status, 1) << second.err;
  EXPECT_NE(second.err.find("(DOS Error 32)"), std::string::npos) << second.err;

  hl.write_file("words.txt", words);
  EXPECT_TRUE(write_all(fifo, titles.substr(half.size())));
  ::close(fifo);
  EXPECT_EQ(first.finish(kKeys), 0);
  std::filesystem::remove(hl.dir() / "text.txt");  // the FIFO beside the file
  std::filesystem::remove(alone.dir() / "text.txt");
  EXPECT_EQ(snapshot(), snapshot_of(alone)) << "the first run's files are those of a run alone";
}

}  // namespace
}  // namespace hl::testing
