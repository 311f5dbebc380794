// hl through a pipe when the copy of text.txt to t.txt cannot be made as asked: a file-size
// limit, an endless input, signals during the copy, a missing input, a write-protected or
// symlinked old copy, and an empty input, which is valid.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/dbf_reader.h"
#include "tests/hl_runner.h"

namespace hl::testing {
namespace {

namespace fs = std::filesystem;

// Any key on the introduction, Enter at the prompt, then "n" for every later key: on the
// error box "n" is no choice, so the keys run out there, which is Quit.
const std::string kKeys = "\n\n" + std::string(20, 'n');
// A file-size limit of 10 or 20 MB (the shell counts in blocks of 512 or 1024 bytes), and
// a bound on a run that would not stop.
const HlRunner::Launch kLimited = {.setup = "ulimit -f 20480", .kill_after_seconds = 60};

// The names in hl's working directory that begin with `prefix`: a copy or its scratch file.
int files_named(const HlRunner& run, const std::string& prefix) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(run.dir()))
    n += e.path().filename().string().rfind(prefix, 0) == 0;
  return n;
}

size_t hl_rows(const HlRunner& run) {
  const DbfTable hl = read_dbf((run.dir() / "hl.dbf").string());
  EXPECT_TRUE(hl.ok()) << hl.error;
  return hl.rows.size();
}

// Whether the process ends within `limit`; it is left to be collected. A bound against a
// test that would hang, far above the time a stop takes.
bool ends_within(pid_t pid, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

class LineCopyE2eTest : public ::testing::Test {
 protected:
  void SetUp() override { run.write_file("words.txt", "network\nscience\n"); }
  HlRunner run;
};

TEST_F(LineCopyE2eTest, FileSizeLimitGivesTheWriteErrorAndQuitEndsWithOne) {
  const fs::path titles = fs::path(HL_SHARED_DATA_DIR) / "titles-large.txt";
  if (!fs::exists(titles)) GTEST_SKIP() << "shared data not found at " << titles;
  // The first 200,000 titles, four times over: about 57 MB against a limit of 10 or 20 MB.
  std::string head;
  {
    std::ifstream in(titles, std::ios::binary);
    std::string line;
    for (int i = 0; i < 200000 && std::getline(in, line); ++i) head += line + "\n";
  }
  {
    std::ofstream out(run.dir() / "text.txt", std::ios::binary);
    for (int i = 0; i < 4; ++i) out << head;
  }
  ASSERT_GT(fs::file_size(run.dir() / "text.txt"), 40u << 20);

  const HlRunner::Result r = run.run(kKeys, kLimited);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("Write error: t.txt"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
  EXPECT_EQ(files_named(run, "t.txt"), 0);  // no cut copy, no scratch file
  EXPECT_EQ(hl_rows(run), 0u);
}

TEST_F(LineCopyE2eTest, EndlessInputStopsAtTheWriteError) {
  fs::create_symlink("/dev/zero", run.dir() / "text.txt");
  const HlRunner::Result r = run.run(kKeys, kLimited);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("Write error: t.txt"), std::string::npos) << r.err;
  EXPECT_EQ(files_named(run, "t.txt"), 0);
  EXPECT_EQ(hl_rows(run), 0u);
}

// Writes titles into a FIFO, then holds it open without writing more, until killed: hl
// waits in a read that only a signal ends.
pid_t feed_and_stall(const fs::path& fifo) {
  pid_t pid = ::fork();
  if (pid != 0) return pid;
  int fd = ::open(fifo.c_str(), O_WRONLY);
  const char title[] = "A stalled title\n";
  for (int i = 0; fd >= 0 && i < 10000; ++i) {
    if (::write(fd, title, sizeof title - 1) < 0) break;
  }
  for (;;) ::pause();
}

TEST_F(LineCopyE2eTest, SignalsAndTheInterruptStopAnEndlessCopy) {
  struct Case {
    int signal_number;
    bool stalled_fifo;  // else /dev/zero
  };
  const Case cases[] = {
      {SIGTERM, false}, {SIGHUP, false}, {SIGINT, false},
      {SIGTERM, true},  {SIGINT, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal_number)) + (c.stalled_fifo ? ", FIFO" : ""));
    HlRunner hl;
    hl.write_file("words.txt", "network\n");
    pid_t feeder = -1;
    if (c.stalled_fifo) {
      ASSERT_EQ(::mkfifo((hl.dir() / "text.txt").c_str(), 0644), 0);
      feeder = feed_and_stall(hl.dir() / "text.txt");
    } else {
      fs::create_symlink("/dev/zero", hl.dir() / "text.txt");
    }
    // A limit (4 or 8 GB) far above what the copy reaches before the signal; it only keeps
    // a copy that would not stop from filling the disk.
    const pid_t pid = hl.start(kKeys, {.setup = "ulimit -f 8388608"});
    // The copy has begun once its scratch file is there.
    while (files_named(hl, "t.txt") == 0) {
      int raw;
      ASSERT_EQ(::waitpid(pid, &raw, WNOHANG), 0) << "hl ended before the copy began";
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(::kill(pid, c.signal_number), 0);
    const bool ended = ends_within(pid, std::chrono::seconds(60));
    if (!ended) ::kill(pid, SIGKILL);
    EXPECT_TRUE(ended) << "hl went on after the signal";
    const HlRunner::Result r = hl.finish(pid);
    if (feeder > 0) {
      ::kill(feeder, SIGKILL);
      ::waitpid(feeder, nullptr, 0);
    }
    if (c.signal_number == SIGINT) {  // Ctrl-C is the cancel key: status 0
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_NE(r.err.find("Cancelled at: "), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.status, 128 + c.signal_number) << r.err;
    }
    EXPECT_EQ(files_named(hl, "t.txt"), 0);
  }
}

TEST_F(LineCopyE2eTest, MissingTitleFileIsTheOpenErrorNamingIt) {
  for (bool as_directory : {false, true}) {
    SCOPED_TRACE(as_directory ? "a directory" : "missing");
    HlRunner hl;
    hl.write_file("words.txt", "network\n");
    if (as_directory) fs::create_directory(hl.dir() / "text.txt");
    const HlRunner::Result r = hl.run(kKeys);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("Open error: text.txt"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(as_directory ? "Is a directory" : "No such file or directory"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(hl.exists("t.txt"));
    EXPECT_FALSE(hl.exists("matrix.dbf"));
  }
}

TEST_F(LineCopyE2eTest, WriteProtectedOldCopyIsTheCreateErrorAndNeverImported) {
  run.write_file("text.txt", "network science\nnew title\n");
  run.write_file("t.txt", "old title from an earlier run\r\n");
  fs::permissions(run.dir() / "t.txt",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const HlRunner::Result r = run.run(kKeys);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("Create error: t.txt"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
  EXPECT_EQ(run.read_file("t.txt"), "old title from an earlier run\r\n");
  EXPECT_EQ(hl_rows(run), 0u);
  EXPECT_FALSE(run.exists("matrix.dbf"));
}

TEST_F(LineCopyE2eTest, SymlinkedOldCopyIsReplacedAndItsTargetUntouched) {
  TestDir outside;
  outside.write("target.txt", "someone else's file");
  fs::create_symlink(outside / "target.txt", run.dir() / "t.txt");
  run.write_file("text.txt", "network science\nscience of networks\n");
  const HlRunner::Result r = run.run(kKeys);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(outside.read("target.txt"), "someone else's file");
  EXPECT_FALSE(fs::is_symlink(run.dir() / "t.txt"));
  EXPECT_EQ(run.read_file("t.txt"), "network science\r\nscience of networks\r\n");
  EXPECT_EQ(hl_rows(run), 2u);
}

TEST_F(LineCopyE2eTest, EmptyTitleFileIsValid) {
  run.write_file("text.txt", "");
  const HlRunner::Result r = run.run(kKeys);
  EXPECT_EQ(r.status, 3) << r.err;  // no title holds a word: the zero-column stop
  EXPECT_TRUE(run.exists("t.txt"));
  EXPECT_EQ(run.read_file("t.txt"), "");
  EXPECT_EQ(hl_rows(run), 0u);
  EXPECT_EQ(r.err.find("error"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace hl::testing
