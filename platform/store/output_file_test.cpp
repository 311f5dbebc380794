/*
 * Exercises OutputFile on a real temporary directory and checks both what the directory holds
 * afterwards and which errors were raised. The env object stands between OutputFile and the disk
 * and can make writes fail; the host object records each error and answers with Retry or ends the
 * run by throwing RunQuit. Each OutputFile lives in an inner scope, so its destructor has dealt
 * with the scratch file before the directory is examined.
 */
#include "platform/store/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/store/scratch_file.h"
#include "platform/testing/store_test_util.h"
#include "platform/testing/test_host.h"

namespace hl {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::TestEnv;

class OutputFileTest : public ::testing::Test {
 protected:
  TempDir dir_;
  TestEnv env_;
  TestHost host_;

  void write_whole(const std::string& name, const std::string& bytes) {
    OutputFile out(env_, host_, dir_.path(), name);
    out.write(bytes);
    out.commit();
  }
  // Only the file and its old contents: no scratch file left beside it.
  void expect_only_files(size_t count) {
    size_t n = 0;
    // Counts directory entries without descending, so a symlink or a subdirectory counts as one;
    // the cast only keeps the unused loop variable from causing a warning.
    for (const auto& e : fs::directory_iterator(dir_.path())) ++n, (void)e;
    EXPECT_EQ(n, count);
  }
};

TEST_F(OutputFileTest, ReplacesAFileAndASymlinkOfItsNameButNeverTheLinkTarget) {
  TempDir outside;
  outside.write("target.txt", "keep me");
  fs::create_symlink(outside / "target.txt", dir_ / "linked.txt");
  // Longer than the new contents, so that writing over the old file in place would leave a visible
  // tail.
  dir_.write("plain.txt", "old contents that are longer");

  write_whole("linked.txt", "new");
  write_whole("plain.txt", "new");

  EXPECT_EQ(outside.read("target.txt"), "keep me");
  EXPECT_FALSE(fs::is_symlink(dir_ / "linked.txt"));
  EXPECT_EQ(dir_.read("linked.txt"), "new");
  EXPECT_EQ(dir_.read("plain.txt"), "new");
  // The link target lies in the other temporary directory and is not counted.
  expect_only_files(2);
}

TEST_F(OutputFileTest, AdoptedScratchFileStartsTheFileAndTheOwnScratchIsRemoved) {
  dir_.write("out.txt", "earlier run");
  fs::path made;
  const int fd = create_scratch(env_, dir_ / "out.txt", O_RDWR, &made);
  ASSERT_GE(fd, 0);
  // Twelve bytes, the same number that adopt() gets as its size: the next write starts at offset
  // 12, so a smaller number would overwrite the end of this text and a larger one would leave a
  // gap.
  ASSERT_EQ(env_.pwrite(fd, "made ahead, ", 12, 0), 12);
  {
    OutputFile out(env_, host_, dir_.path(), "out.txt");
    out.adopt(fd, made, 12);
    out.write("then the rest");
    out.commit();
  }
  EXPECT_EQ(dir_.read("out.txt"), "made ahead, then the rest");
  expect_only_files(1);
}

TEST_F(OutputFileTest, AnUncommittedFileLeavesTheOldOneAsItWas) {
  dir_.write("out.txt", "earlier run");
  {
    OutputFile out(env_, host_, dir_.path(), "out.txt");
    out.write(std::string(3 << 20, 'x'));  // past the buffer: bytes reach the scratch file
  }
  EXPECT_EQ(dir_.read("out.txt"), "earlier run");
  expect_only_files(1);
}

TEST_F(OutputFileTest, AFailedWriteIsReportedAndRetriedWithNothingLost) {
  env_.failing_writes = 2;
  // One answer for each failing write; with none left, the host ends the run with RunQuit.
  host_.answers = {ErrorChoice::kRetry, ErrorChoice::kRetry};
  const std::string bytes(3 << 20, 'y');
  {
    OutputFile out(env_, host_, dir_.path(), "big.txt", 2014, 1011);
    out.write(bytes);
    // These three bytes stay in the buffer until commit() and land at offset 3 MiB, which holds
    // only if the failed attempts did not advance the offset.
    out.write("end");
    out.commit();
  }
  ASSERT_EQ(host_.errors.size(), 2u);
  EXPECT_EQ(host_.errors[0].kind, ErrorKind::kWrite);
  EXPECT_EQ(host_.errors[0].os_errno, ENOSPC);
  EXPECT_EQ(host_.errors[0].operation, "big.txt");
  EXPECT_EQ(dir_.read("big.txt"), bytes + "end");
}

// A disk of `room` bytes: a write takes what is left, then fails with ENOSPC.
class SmallDisk : public TestEnv {
 public:
  explicit SmallDisk(int64_t room) : room_(room) {}
  ssize_t pwrite(int fd, const char* data, size_t size, int64_t offset) override {
    const int64_t end = TestEnv::size(fd);
    // Bytes between offset and end are already paid for, so overwriting them costs nothing. With
    // end 100, offset 60 and room 10, 50 bytes fit, and writing them lowers the room by only 10.
    const int64_t fits = std::max<int64_t>(0, room_ + end - offset);  // past the end, room_ is free
    if (fits == 0) {
      errno = ENOSPC;
      return -1;
    }
    const ssize_t n = TestEnv::pwrite(fd, data, std::min<size_t>(size, size_t(fits)), offset);
    if (n > 0) room_ -= std::max<int64_t>(0, offset + n - end);
    return n;
  }
  int truncate(int fd, int64_t size) override {
    const int64_t end = TestEnv::size(fd);
    const int result = TestEnv::truncate(fd, size);
    // Only a successful cut that shortens the file gives room back.
    if (result == 0 && size < end) room_ += end - size;
    return result;
  }

 private:
  int64_t room_;
};

// The error of a command goes to its error output, which may lie on the disk that is full.
// A failed write gives back what it took, as a failed flush of a table does, so that the
// error can be told there.
TEST_F(OutputFileTest, AWriteThatFillsTheDiskGivesItsBytesBackBeforeTheErrorIsTold) {
  // 2.5 MiB of room for a 4 MiB write: the first 2.5 MiB fit, the next byte gets ENOSPC, and
  // cutting the file back to offset 0 frees them again.
  SmallDisk disk((5 << 20) / 2);
  struct ErrorOutputOnTheDisk : TestHost {
    StoreEnv* env = nullptr;
    fs::path file;
    bool told = false;
    ErrorChoice raise(const RunError& e) override {
      errors.push_back(e);
      const std::string line = "hl map: Write error: " + e.operation + "\n";
      const int fd = env->open(file, O_WRONLY | O_CREAT | O_TRUNC);
      // Tried while the scratch file still exists, so the room for this line can come only from
      // the truncate that precedes the error, not from the file's removal.
      told = fd >= 0 && env->pwrite(fd, line.data(), line.size(), 0) == ssize_t(line.size());
      if (fd >= 0) env->close(fd);
      throw RunQuit{};
    }
  } host;
  host.env = &disk;
  host.file = dir_ / "err";
  EXPECT_THROW(
      {
        OutputFile out(disk, host, dir_.path(), "cosine.graphml");
        out.write(std::string(4 << 20, 'g'));
        out.commit();
      },
      RunQuit);
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0].os_errno, ENOSPC);
  EXPECT_TRUE(host.told) << "the error output found no room";
  EXPECT_EQ(dir_.read("err"), "hl map: Write error: cosine.graphml\n");
}

TEST_F(OutputFileTest, AWriteProtectedFileGivesTheCreateErrorUntilItMayBeReplaced) {
  dir_.write("t.txt", "stale copy");
  ::chmod((dir_ / "t.txt").c_str(), 0444);
  // Retry runs the replace check again as well as the creation, so lifting the protection here is
  // enough for the second attempt to succeed.
  struct MakeWritableOnRetry : TestHost {
    fs::path file;
    ErrorChoice raise(const RunError& e) override {
      errors.push_back(e);
      ::chmod(file.c_str(), 0644);
      return ErrorChoice::kRetry;
    }
  } host;
  host.file = dir_ / "t.txt";
  {
    OutputFile out(env_, host, dir_.path(), "t.txt", 2013);
    out.write("fresh");
    out.commit();
  }
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0].kind, ErrorKind::kCreate);
  // The create sub code given to the constructor must reach the error in place of the default
  // 1004.
  EXPECT_EQ(host.errors[0].sub_code, 2013);
  EXPECT_EQ(host.errors[0].os_errno, EACCES);
  EXPECT_EQ(dir_.read("t.txt"), "fresh");
}

TEST_F(OutputFileTest, QuitOnTheCreateErrorOfADirectoryOfThatNameWritesNothing) {
  fs::create_directory(dir_ / "out.txt");
  EXPECT_THROW(OutputFile(env_, host_, dir_.path(), "out.txt"), RunQuit);
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_EQ(host_.errors[0].os_errno, EISDIR);
  // The one entry is the directory itself: the check fails before a scratch file is created.
  expect_only_files(1);
}

}  // namespace
}  // namespace hl
