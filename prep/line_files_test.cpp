/*
 * Checks two steps that follow each other on real files in temporary directories: a text input is
 * copied with its line ends made CR LF, and the copy is then imported into a table, one row per
 * line. The file access can make chosen reads or writes fail, and the host answers errors from a
 * queue, can repair the cause first, and can cancel at a chosen poll. After a failure the tests
 * look at the recorded error, at the old copy and at the list of files left in the directory. The
 * import tests mostly write the copy by hand, and the later ones run both steps and compare the
 * rows.
 */
#include "prep/line_files.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/testing/store_test_util.h"
#include "platform/testing/test_dir.h"
#include "platform/testing/test_host.h"

namespace hl {
namespace {

namespace fs = std::filesystem;
using testing::TestDir;
using namespace std::string_literals;

// The test file access, whose reads fail too: after the first `good_reads`, the next
// `failing_reads` with `read_errno`.
class FaultEnv : public testing::TestEnv {
 public:
  // The two counters run down in order over the reads of all files, and once both are 0 reads
  // succeed again. A failing read returns before it touches the file, so its position stays put
  // and a repeated read gets the same bytes.
  int good_reads = 0;
  int failing_reads = 0;
  int read_errno = EIO;

  ssize_t read(int fd, char* data, size_t size) override {
    if (good_reads > 0) --good_reads;
    else if (failing_reads > 0) {
      --failing_reads;
      errno = read_errno;
      return -1;
    }
    return TestEnv::read(fd, data, size);
  }
};

// A TestHost that runs `on_error` before it answers (to remove the cause of the error),
// and whose cancel poll number `cancel_at_poll` throws the cancel.
class FixingHost : public TestHost {
 public:
  std::function<void()> on_error;
  // The value 0 never cancels, because the poll is counted before it is compared and the count is
  // then at least 1.
  int cancel_at_poll = 0;

  ErrorChoice raise(const RunError& error) override {
    // Has to run before the base class answers, since that may throw RunQuit, and since a Retry
    // tries the operation again as soon as it is returned.
    if (on_error) on_error();
    return TestHost::raise(error);
  }
  void poll_cancel() override {
    TestHost::poll_cancel();
    if (polls == cancel_at_poll) throw RunCancelled{};
  }
};

// A working directory whose store goes through FaultEnv and answers through FixingHost.
class LineFilesTest : public ::testing::Test {
 protected:
  // The store is given the directory, host and file access at construction, so store_ must stay
  // the last member: it is then built after them and destroyed before them.
  LineFilesTest() : store_(dir_.path(), host_, env_) {}

  void normalise(const fs::path& input, const std::string& copy) {
    normalise_line_ends(store_, input, copy);
  }
  // The files in the directory: no scratch file may be left beside a copy.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.path())) names.push_back(e.path().filename());
    // Directory iteration has no fixed order; sorting lets the tests compare with a literal list.
    std::sort(names.begin(), names.end());
    return names;
  }

  TestDir dir_;
  FaultEnv env_;
  FixingHost host_;
  Store store_;
};

// ---- Line-end normaliser ----

std::string normalised(const std::string& input) {
  // Works in a directory of its own with a plain TestHost. No answers are queued, so an error that
  // allows no Default ends the call with RunQuit instead of giving a wrong text.
  TestDir dir;
  TestHost host;
  Store store(dir.path(), host);
  dir.write("in.txt", input);
  normalise_line_ends(store, "in.txt", "copy.txt");
  EXPECT_TRUE(dir.exists("copy.txt"));
  EXPECT_TRUE(host.errors.empty());
  return dir.read("copy.txt");
}

struct CopyCase {
  std::string input;
  std::string copy;
};

// CRs are taken in pairs from the left: CR CR gives one CR, CR LF stays, and an LF with no CR left
// to pair with gains one. Five CRs and an LF therefore give CR, CR, CR LF, while `a CR CR LF b`
// gives one CR for the pair and then CR LF for the LF.
TEST(NormaliseLineEnds, LineEndsWithinAChunk) {
  // Texts with a NUL byte need the `s` suffix; as plain literals they would end at the first NUL.
  const CopyCase cases[] = {
      {"", ""},
      {"a\nb\n", "a\r\nb\r\n"},
      {"a\r\nb", "a\r\nb"},
      // Lone CRs in a file with an LF (a file without one: CrOnlyFileGetsCrLfLineEnds).
      {"a\rb\n", "a\rb\r\n"},
      {"a\r\rb\n", "a\rb\r\n"},
      {"a\r\r\nb", "a\r\r\nb"},
      {"a\r\r\rb\n", "a\r\rb\r\n"},
      {"\r\r\r\r\r\n", "\r\r\r\n"},
      {"\n\n", "\r\n\r\n"},
      {"x\t\x1a\x80\xff\0y\n"s, "x\t\x1a\x80\xff\0y\r\n"s},
      {"\0\0\0"s, "\0\0\0"s},
      // The unfilled part of a short last chunk and the spaces the file ends with go.
      {"abc   ", "abc"},
      {"a\n  ", "a\r\n"},
      {"   ", ""},
      {"  a b", "  a b"},
  };
  for (const CopyCase& c : cases) {
    // The message gives the size and not the text, as some inputs hold NUL and control bytes.
    EXPECT_EQ(normalised(c.input), c.copy) << "input of " << c.input.size() << " bytes";
  }
}

TEST(NormaliseLineEnds, ChunkBoundaries) {
  // Exactly 512 and 1024 bytes: the last read returns nothing and adds nothing.
  const std::string one = std::string(510, 'a') + "\r\n";
  EXPECT_EQ(normalised(one), one);
  const std::string two = std::string(511, 'b') + "\n" + std::string(511, 'c') + "\n";
  EXPECT_EQ(normalised(two), std::string(511, 'b') + "\r\n" + std::string(511, 'c') + "\r\n");
  // Spaces at the end of a full chunk are written, those in the short last one are not,
  // also where the input is read in larger blocks.
  const std::string spaces = std::string(509, 'a') + "\n  ";
  // 509 letters, the LF and two spaces make exactly 512 bytes, so this chunk is full and keeps its
  // spaces.
  EXPECT_EQ(normalised(spaces), std::string(509, 'a') + "\r\n  ");
  // The reader's block is 65536 bytes, or 128 chunks. The three counts put the last full chunk at
  // the start of a block, at its very end, and at the start of the next one.
  for (std::size_t chunks : {1, 128, 129}) {
    // The head stops 6 bytes short of the chunk's end. The LF takes one of them and 5 of the 20
    // spaces the others; the remaining 15 spaces fall into the short last chunk and are dropped.
    const std::string head(chunks * 512 - 6, 'a');
    EXPECT_EQ(normalised(head + "\n" + std::string(20, ' ')), head + "\r\n" + std::string(5, ' '));
  }
  // A chunk grows by one byte per LF.
  EXPECT_EQ(normalised(std::string(512, '\n')), [] {
    std::string s;
    for (int i = 0; i < 512; ++i) s += "\r\n";
    return s;
  }());
}

TEST(NormaliseLineEnds, LineEndsSplitBetweenChunksComeOutAsWithinOne) {
  // Each tail once inside the first chunk and once with its first byte at offset 511, the
  // last of a full chunk; the CR there pairs with what the next chunk begins with.
  const CopyCase cases[] = {
      {"\r\nb\n", "\r\nb\r\n"},
      {"\r\rz\n", "\rz\r\n"},
      {"\r\r\nb\n", "\r\r\nb\r\n"},
      {"\r\r\r\nb\n", "\r\r\nb\r\n"},
      {"\rb\n", "\rb\r\n"},
      {"\n\r\n", "\r\n\r\n"},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.input));
    EXPECT_EQ(normalised("a" + c.input), "a" + c.copy);
    const std::string head(511, 'a');
    EXPECT_EQ(normalised(head + c.input), head + c.copy);
    // With 510 letters in front, the first two bytes of the tail end the chunk. For CR CR LF the
    // pair is then complete and the LF opens the next chunk, where it must still gain a CR of its
    // own.
    EXPECT_EQ(normalised(head.substr(1) + c.input), head.substr(1) + c.copy);
  }
}

// Such a file is handled twice: the first pass folds each CR CR pair into one CR, and only after
// the whole input has shown no LF is every CR left in the copy turned into CR LF.
TEST(NormaliseLineEnds, CrOnlyFileGetsCrLfLineEnds) {
  const CopyCase cases[] = {
      {"a\rb\r", "a\r\nb\r\n"},
      {"a\rb", "a\r\nb"},
      {"\r", "\r\n"},
      {"a\r\rb\r", "a\r\nb\r\n"},  // the CR CR pair is one CR first: no empty line
      {"a\rb\r  ", "a\r\nb\r\n"},
      {"a\rb\r\x1a", "a\r\nb\r\n\x1a"},
      // One LF anywhere in the file, and every lone CR is a byte of its line.
      {"a\rb\nc\r", "a\rb\r\nc\r"},
      {"a\rb\rc\n", "a\rb\rc\r\n"},
  };
  for (const CopyCase& c : cases) {
    EXPECT_EQ(normalised(c.input), c.copy) << ::testing::PrintToString(c.input);
  }
  // Over many chunks, and with the first LF far behind the first CRs.
  std::string titles, expected;
  // The 300 titles come to 2890 bytes, more than five chunks, so the CRs seen early must be
  // remembered up to the end of the input.
  for (int i = 0; i < 300; ++i) {
    titles += "title " + std::to_string(i) + "\r";
    expected += "title " + std::to_string(i) + "\r\n";
  }
  EXPECT_EQ(normalised(titles), expected);
  // A single LF at the very end is enough to keep all 300 CRs as bytes of one long line.
  EXPECT_EQ(normalised(titles + "last\n"), titles + "last\r\n");
}

TEST_F(LineFilesTest, InputThatCannotBeOpenedRaisesTheOpenErrorAndKeepsTheOldCopy) {
  fs::create_directory(dir_ / "folder.txt");
  struct Case {
    const char* input;
    int os_errno;
  };
  const Case cases[] = {
      {"absent.txt", ENOENT},
      {"folder.txt", EISDIR},
      {"no/such/dir/words.txt", ENOENT},
  };
  // The input is opened before the output is begun, so a failed open must leave this text
  // untouched.
  dir_.write("copy.txt", "old contents");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    // All cases share one host, and the count and index below refer to the errors of this case
    // alone.
    host_.errors.clear();
    EXPECT_THROW(normalise(c.input, "copy.txt"), RunQuit);  // no answer left: Quit
    ASSERT_EQ(host_.errors.size(), 1u);
    const RunError& e = host_.errors[0];
    EXPECT_EQ(e.kind, ErrorKind::kOpen);
    EXPECT_EQ(e.description, "Open error");
    EXPECT_EQ(e.sub_code, 1001);
    EXPECT_EQ(e.operation, c.input);
    EXPECT_EQ(e.os_errno, c.os_errno);
    EXPECT_TRUE(e.can_retry);
    EXPECT_FALSE(e.can_default);  // a missing input is never taken for an empty one
    EXPECT_EQ(dir_.read("copy.txt"), "old contents");
  }
  EXPECT_EQ(files(), (std::vector<std::string>{"copy.txt", "folder.txt"}));
}

TEST_F(LineFilesTest, RetryAfterTheInputAppearsCopiesIt) {
  host_.answers = {ErrorChoice::kRetry};
  // The input is missing at the first open and is written while the error is being raised, so the
  // one queued Retry finds it. A second error would find no answer and throw RunQuit.
  host_.on_error = [this] { dir_.write("mywords.txt", "alpha\nbeta\n"); };
  normalise("mywords.txt", "v2.txt");
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_EQ(host_.errors[0].operation, "mywords.txt");
  EXPECT_EQ(dir_.read("v2.txt"), "alpha\r\nbeta\r\n");
}

TEST_F(LineFilesTest, EmptyInputReplacesTheOldCopyWithAnEmptyOne) {
  dir_.write("text.txt", "");
  dir_.write("t.txt", "an earlier run's titles\r\n");
  // No piece is ever written here, but the output is still committed; without that the earlier
  // run's titles would be imported again.
  normalise("text.txt", "t.txt");
  EXPECT_TRUE(host_.errors.empty());
  EXPECT_TRUE(dir_.exists("t.txt"));
  EXPECT_EQ(dir_.read("t.txt"), "");
}

TEST_F(LineFilesTest, InputNamedWithDirectories) {
  fs::create_directories(dir_ / "sub/deeper");
  dir_.write("sub/deeper/words.txt", "x\ny\n");
  normalise("sub/deeper/words.txt", "v2.txt");
  EXPECT_EQ(dir_.read("v2.txt"), "x\r\ny\r\n");
  // Joining a path with an absolute one yields the absolute one, so the store's directory drops
  // out.
  normalise(dir_ / "sub/deeper/words.txt", "v3.txt");  // an absolute name as well
  EXPECT_EQ(dir_.read("v3.txt"), "x\r\ny\r\n");
}

TEST_F(LineFilesTest, CopyThatCannotBeCreatedRaisesTheCreateErrorAndWritesNothing) {
  dir_.write("in.txt", "a\nb\n");
  fs::create_directory(dir_ / "folder.txt");
  dir_.write("stale.txt", "an earlier run's copy");
  // Replacing a directory entry does not depend on the old file's own permissions, so the refusal
  // expected below has to come from looking at the old copy itself.
  fs::permissions(dir_ / "stale.txt", fs::perms::owner_read | fs::perms::group_read |
                                          fs::perms::others_read);
  struct Case {
    const char* copy;
    int os_errno;
  };
  const Case cases[] = {
      {"missing/copy.txt", ENOENT},
      {"folder.txt", EISDIR},
      {"stale.txt", EACCES},  // write-protected, also for root
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copy);
    host_.errors.clear();
    EXPECT_THROW(normalise("in.txt", c.copy), RunQuit);
    // The input opens without trouble, so the one error recorded is that of the copy, and it
    // carries the copy's name.
    ASSERT_EQ(host_.errors.size(), 1u);
    EXPECT_EQ(host_.errors[0].kind, ErrorKind::kCreate);
    EXPECT_EQ(host_.errors[0].operation, c.copy);
    EXPECT_EQ(host_.errors[0].os_errno, c.os_errno);
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.txt"));
  EXPECT_EQ(dir_.read("stale.txt"), "an earlier run's copy");
  EXPECT_EQ(dir_.read("in.txt"), "a\nb\n");
  EXPECT_EQ(files(), (std::vector<std::string>{"folder.txt", "in.txt", "stale.txt"}));
}

TEST_F(LineFilesTest, CopyOntoItsOwnInputKeepsTheContents) {
  dir_.write("v2.txt", "one\ntwo\n");
  normalise("v2.txt", "v2.txt");
  EXPECT_EQ(dir_.read("v2.txt"), "one\r\ntwo\r\n");
  EXPECT_EQ(files(), std::vector<std::string>{"v2.txt"});
}

TEST_F(LineFilesTest, CopyOntoItsOwnInputLeavesEveryOtherFileAlone) {
  dir_.write("v2.txt", "one\ntwo\n");
  // These neighbours have the copy's name with an ending added. A scratch file with such a fixed
  // name would overwrite them or remove them afterwards.
  dir_.write("v2.txt.tmp", "the user's own file");
  dir_.write("v2.txt.hl-new", "another file of the user's");
  normalise("v2.txt", "v2.txt");
  EXPECT_EQ(dir_.read("v2.txt"), "one\r\ntwo\r\n");
  EXPECT_EQ(dir_.read("v2.txt.tmp"), "the user's own file");
  EXPECT_EQ(dir_.read("v2.txt.hl-new"), "another file of the user's");
  EXPECT_EQ(files(), (std::vector<std::string>{"v2.txt", "v2.txt.hl-new", "v2.txt.tmp"}));
}

TEST_F(LineFilesTest, SymlinkOfTheCopyNameIsReplacedNeverFollowed) {
  TestDir outside;
  outside.write("target.txt", "not ours");
  fs::create_symlink(outside / "target.txt", dir_ / "t.txt");
  dir_.write("text.txt", "title\n");
  normalise("text.txt", "t.txt");
  // Writing through the link would have changed this file, which lies outside the working
  // directory.
  EXPECT_EQ(outside.read("target.txt"), "not ours");
  EXPECT_FALSE(fs::is_symlink(dir_ / "t.txt"));
  EXPECT_EQ(dir_.read("t.txt"), "title\r\n");
}

// An input of several write blocks, its copy as a run without faults makes it, and an old
// copy that a failed copy must leave as it was.
class FailedCopy : public LineFilesTest {
 protected:
  FailedCopy() {
    std::string text;
    for (int i = 0; text.size() < (3u << 20); ++i) text += "title number " + std::to_string(i) + "\n";
    dir_.write("text.txt", text);
    dir_.write("t.txt", "old copy\r\n");
    // Made in another directory through a store that does not use env_, so the faults set by the
    // tests cannot reach it.
    clean_copy_ = normalised(text);
  }
  std::string clean_copy_;
};

TEST_F(FailedCopy, WriteErrorNamesTheCopyRetryWritesItWhole) {
  env_.fail_write = 2;  // in the middle of the copy
  host_.answers = {ErrorChoice::kRetry};
  normalise("text.txt", "t.txt");
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_EQ(host_.errors[0].kind, ErrorKind::kWrite);
  EXPECT_EQ(host_.errors[0].operation, "t.txt");
  EXPECT_EQ(host_.errors[0].os_errno, ENOSPC);
  // Comparing the whole text shows that the repeated write neither leaves out a part nor writes
  // one twice.
  EXPECT_EQ(dir_.read("t.txt"), clean_copy_);
  EXPECT_EQ(files(), (std::vector<std::string>{"t.txt", "text.txt"}));
}

TEST_F(FailedCopy, QuitAtAWriteErrorLeavesTheOldCopy) {
  for (int write = 1; write <= 3; ++write) {
    SCOPED_TRACE(write);
    // The count of writes runs on from one copy to the next; from 0 again, `fail_write` means the
    // same write in each pass.
    env_.writes = 0;
    env_.fail_write = write;
    EXPECT_THROW(normalise("text.txt", "t.txt"), RunQuit);
    EXPECT_EQ(dir_.read("t.txt"), "old copy\r\n");
    EXPECT_EQ(files(), (std::vector<std::string>{"t.txt", "text.txt"}));
  }
}

TEST_F(FailedCopy, ReadErrorNamesTheInputAndIsNeverItsEnd) {
  // Two blocks of 65536 bytes are read, then the third read fails once. Taken for the end of the
  // input, it would give a copy of only the first 128 KiB.
  env_.good_reads = 2;
  env_.failing_reads = 1;
  host_.answers = {ErrorChoice::kRetry};
  normalise("text.txt", "t.txt");
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_EQ(host_.errors[0].kind, ErrorKind::kRead);
  EXPECT_EQ(host_.errors[0].operation, "text.txt");
  EXPECT_EQ(host_.errors[0].os_errno, EIO);
  EXPECT_EQ(dir_.read("t.txt"), clean_copy_);

  host_.errors.clear();
  env_.good_reads = 2;
  env_.failing_reads = 1;
  // The first half has replaced the old copy, so it is put back before the same failure is met
  // with Quit. The queue is empty by now, which makes the host throw.
  dir_.write("t.txt", "old copy\r\n");
  EXPECT_THROW(normalise("text.txt", "t.txt"), RunQuit);
  EXPECT_EQ(host_.errors.size(), 1u);
  EXPECT_EQ(dir_.read("t.txt"), "old copy\r\n");
  EXPECT_EQ(files(), (std::vector<std::string>{"t.txt", "text.txt"}));
}

TEST_F(FailedCopy, InterruptedReadsLookAtTheCancelKeyAndGoOn) {
  env_.good_reads = 1;
  env_.failing_reads = 3;
  env_.read_errno = EINTR;
  // No answer is queued: an interrupted read is repeated without being raised as an error.
  normalise("text.txt", "t.txt");
  EXPECT_TRUE(host_.errors.empty());
  EXPECT_EQ(dir_.read("t.txt"), clean_copy_);
  // One poll per block read, and one more per interrupted read.
  EXPECT_GE(host_.polls, int((3u << 20) / (64u << 10)) + 3);
}

TEST_F(FailedCopy, CancelWhileCopyingStopsAtOnceAndLeavesTheOldCopy) {
  host_.cancel_at_poll = 5;
  // The cancel leaves by exception before the commit, so the unfinished output must vanish and the
  // old copy stay. The count below shows that nothing polls again after the throw.
  EXPECT_THROW(normalise("text.txt", "t.txt"), RunCancelled);
  EXPECT_EQ(host_.polls, 5);
  EXPECT_EQ(dir_.read("t.txt"), "old copy\r\n");
  EXPECT_EQ(files(), (std::vector<std::string>{"t.txt", "text.txt"}));
}

TEST(NormaliseLineEnds, LongLineWithoutLineEnd) {
  std::string big(20 * 1024 * 1024, 'q');
  // A NUL in every 4096 bytes shows up any step that would take the text to end there.
  for (std::size_t i = 0; i < big.size(); i += 4096) big[i] = '\0';
  EXPECT_EQ(normalised(big), big);
}

// ---- Line import ----

class LineImport : public LineFilesTest {
 protected:

  /// A table A C3, B C2 (record length 5, read window 9) filled from `copy`.
  std::vector<std::string> import(const std::string& copy) {
    // The copy is written directly, without the normaliser, so that lone CRs, lone LFs and missing
    // line ends reach the import as they are.
    dir_.write("t.txt", copy);
    TableHandle t_table = store_.create("lines", {{"A", FieldType::kCharacter, 3, 0},
                                          {"B", FieldType::kCharacter, 2, 0}});
    Table& t = *t_table;
    import_lines(t, dir_ / "t.txt");
    return rows(t);
  }
  // Joins the fields at their full width, so padding and the split between fields count in the
  // comparison. It moves the table's current row and leaves it past the last one.
  static std::vector<std::string> rows(Table& t) {
    std::vector<std::string> out;
    for (t.go_top(); !t.eof(); t.skip()) {
      std::string row;
      for (int f = 1; f <= t.field_count(); ++f) row += t.get(f);
      out.push_back(row);
    }
    return out;
  }
};

struct ImportCase {
  std::string copy;
  std::vector<std::string> rows;  // each the record of 5 bytes
};

// Only CR LF ends a row; a lone CR or LF is a byte of the line. One 0x1A at the very end of the
// copy is dropped, while one further in is kept, so `abc` with two of them gives `abc`, 0x1A and a
// space. Text after the last CR LF makes a row only when something is left of it.
TEST_F(LineImport, RowsPerLine) {
  // The literal with `b` after 0x1A is written in two parts because a hex escape takes in every
  // hex digit that follows it.
  const ImportCase cases[] = {
      {"", {}},
      {"ab\r\ncd\r\n", {"ab   ", "cd   "}},
      {"ab\r\ncd", {"ab   ", "cd   "}},
      {"ab\r\n\r\n", {"ab   ", "     "}},
      {"\r\n", {"     "}},
      {"  \r\n", {"     "}},
      {"\x1a", {}},
      {"ab\r\n\x1a", {"ab   "}},
      {"ab\x1a", {"ab   "}},
      {"abc\x1a\x1a", {"abc\x1a "}},
      {"a\x1a" "b\r\n", {"a\x1a" "b  "}},
      {"ab\rcd\ref\r", {"ab\rcd"}},
      {"ab\ncd\r\n", {"ab\ncd"}},
      {"ab\r\r\ncd", {"ab\r  ", "cd   "}},
      {"abcdefghijklmnop\r\nxy\r\n", {"abcde", "xy   "}},
      {"abcdefgh\r\nxy", {"abcde", "xy   "}},   // CR LF across the window's end
      {"abcdefg\r\nxy", {"abcde", "xy   "}},    // CR LF at the window's end
      {"abcdefghijk", {"abcde"}},
      {"abcdefgh\x1a", {"abcde"}},
      {"a\0b\r\n\0\r\n"s, {"a\0b  "s, "\0    "s}},
      {"\t\x80\xff\r\n", {"\t\x80\xff  "}},
  };
  for (const ImportCase& c : cases) {
    EXPECT_EQ(import(c.copy), c.rows) << "copy of " << c.copy.size() << " bytes";
  }
}

TEST_F(LineImport, SplitsTheLineOverTheFields) {
  // The record holds 40 + 10 = 50 bytes, so the 12 digits behind them are cut off and must not run
  // into the next row.
  dir_.write("v2.txt", std::string(40, 'w') + std::string(10, 'v') + "123456789012\r\nnext\r\n");
  TableHandle t_table = store_.create("words", {{"WORD", FieldType::kCharacter, 40, 0},
                                        {"VARNAME", FieldType::kCharacter, 10, 0}});
  Table& t = *t_table;
  import_lines(t, dir_ / "v2.txt");
  ASSERT_EQ(t.row_count(), 2);
  t.go_top();
  EXPECT_EQ(t.get(1), std::string(40, 'w'));
  EXPECT_EQ(t.get(2), std::string(10, 'v'));
  t.skip();
  EXPECT_EQ(t.get(1), "next" + std::string(36, ' '));
  // The second field starts at offset 40, behind the 4 bytes of `next`. The offset is held to the
  // line's length, since substr throws when it starts past the end, and the field comes out blank.
  EXPECT_EQ(t.get(2), std::string(10, ' '));
}

TEST_F(LineImport, LongTitleThenTheNextOne) {
  dir_.write("t.txt", std::string(1200, 't') + "\r\nsecond\r\n");
  TableHandle t_table = store_.create("hl", {{"HL", FieldType::kCharacter, 999, 0}});
  Table& t = *t_table;
  // A row already in the table must stay first: the import appends and does not replace.
  t.append_blank();
  t.put(1, "existing");
  import_lines(t, dir_ / "t.txt");
  EXPECT_EQ(rows(t), (std::vector<std::string>{"existing" + std::string(991, ' '),
                                               std::string(999, 't'),
                                               "second" + std::string(993, ' ')}));
}

TEST_F(LineImport, HugeLineWithoutLineEnd) {
  const std::string big(20 * 1024 * 1024, 'z');
  EXPECT_EQ(import(big), std::vector<std::string>{"zzzzz"});
  // What exceeds the record is skipped up to its CR LF, so `next` still becomes a row of its own.
  EXPECT_EQ(import(big + "\r\nnext"), (std::vector<std::string>{"zzzzz", "next "}));
}

TEST_F(LineImport, ReportsTheBytesReadOfTheWholeCopy) {
  std::string copy;
  while (copy.size() < 200000) copy += "a title of some length\r\n";
  import(copy);
  // The copy has 200016 bytes and is read in four blocks. Each report comes before its block is
  // added: 0, 65536, 131072 and 196608, all below the total.
  EXPECT_EQ(host_.progress_fault("Importing t.txt, bytes", static_cast<int64_t>(copy.size())),
            "");
  EXPECT_GE(host_.progress_reports.size(), 3u);  // one report per block read
}

TEST_F(LineImport, MissingCopyRaisesTheOpenErrorAndAppendsNothing) {
  TableHandle t_table = store_.create("lines", {{"A", FieldType::kCharacter, 3, 0}});
  Table& t = *t_table;
  // Unlike the normaliser, the import may give up its file: Retry meets the same missing file and
  // raises the second error, then Default returns with no row appended.
  host_.answers = {ErrorChoice::kRetry, ErrorChoice::kDefault};
  import_lines(t, dir_ / "t.txt");
  EXPECT_EQ(t.row_count(), 0);
  ASSERT_EQ(host_.errors.size(), 2u);  // the first answer tried again
  EXPECT_EQ(host_.errors[0].description, "Open error");
  EXPECT_EQ(host_.errors[0].general_code, 21);
  EXPECT_EQ(host_.errors[0].sub_code, 1001);
  EXPECT_EQ(host_.errors[0].operation, "t.txt");
  EXPECT_EQ(host_.errors[0].os_errno, ENOENT);

  std::filesystem::create_directory(dir_ / "dir.txt");
  // The queue is used up, but this error allows Default, so the host picks it by itself and
  // nothing is thrown.
  import_lines(t, dir_ / "dir.txt");
  EXPECT_EQ(t.row_count(), 0);
  EXPECT_EQ(host_.errors.size(), 3u);
}

TEST_F(LineImport, ReadErrorNamesTheCopyAndRetryImportsEveryLine) {
  std::string copy;
  for (int i = 0; i < 20000; ++i) copy += "line " + std::to_string(i) + "\r\n";
  dir_.write("t.txt", copy);
  TableHandle t_table = store_.create("hl", {{"HL", FieldType::kCharacter, 20, 0}});
  Table& t = *t_table;
  // Set only after the table is created, so that no read made through env_ during the creation can
  // use them up.
  env_.good_reads = 1;
  env_.failing_reads = 1;
  host_.answers = {ErrorChoice::kRetry};
  import_lines(t, "t.txt");
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_EQ(host_.errors[0].kind, ErrorKind::kRead);
  EXPECT_EQ(host_.errors[0].operation, "t.txt");
  EXPECT_EQ(host_.errors[0].os_errno, EIO);
  // The copy spans several blocks and the second read fails once. A block lost or read twice would
  // change this count.
  ASSERT_EQ(t.row_count(), 20000);
  t.go_bottom();
  EXPECT_EQ(t.get(1), "line 19999          ");

  env_.good_reads = 1;
  env_.failing_reads = 1;
  // With no answer queued, the host throws only when Default is not allowed: a copy that opened
  // but cannot be read is not given up as a missing one may be.
  EXPECT_THROW(import_lines(t, "t.txt"), RunQuit);  // Quit: the run ends there
}

TEST_F(LineImport, LineFeedOnlyFileGivesTheSameRowsAsCrLf) {
  const std::string titles = "first\nsecond title\n\nlast";
  dir_.write("lf.txt", titles);
  dir_.write("crlf.txt", "first\r\nsecond title\r\n\r\nlast");
  normalise("lf.txt", "a.txt");
  normalise("crlf.txt", "b.txt");
  TableHandle a_table = store_.create("a", {{"HL", FieldType::kCharacter, 999, 0}});
  Table& a = *a_table;
  import_lines(a, dir_ / "a.txt");
  TableHandle b_table = store_.create("b", {{"HL", FieldType::kCharacter, 999, 0}});
  Table& b = *b_table;
  import_lines(b, dir_ / "b.txt");
  EXPECT_EQ(rows(a), rows(b));
  // The empty line counts as a row, and so does `last`, which has no line end.
  EXPECT_EQ(a.row_count(), 4);
}

TEST_F(LineImport, CrLfSplitBetweenChunksEndsTheRowAsAnyOther) {
  // The CR is the last byte of the first chunk and the LF the first of the second. Were they
  // treated apart, the LF would gain another CR and the row would end in a stray one.
  dir_.write("in.txt", std::string(511, 'a') + "\r\nb\n");
  normalise("in.txt", "t.txt");
  TableHandle t_table = store_.create("hl", {{"HL", FieldType::kCharacter, 999, 0}});
  Table& t = *t_table;
  import_lines(t, dir_ / "t.txt");
  EXPECT_EQ(rows(t), (std::vector<std::string>{std::string(511, 'a') + std::string(488, ' '),
                                               "b" + std::string(998, ' ')}));
}

TEST_F(LineImport, CrOnlyFileGivesTheSameRowsAsLineFeeds) {
  dir_.write("lf.txt", "first\nsecond title\n\nlast\n");
  dir_.write("cr.txt", "first\rsecond title\r\rlast\r");
  normalise("lf.txt", "a.txt");
  normalise("cr.txt", "b.txt");
  TableHandle a_table = store_.create("a", {{"HL", FieldType::kCharacter, 20, 0}});
  Table& a = *a_table;
  import_lines(a, dir_ / "a.txt");
  TableHandle b_table = store_.create("b", {{"HL", FieldType::kCharacter, 20, 0}});
  Table& b = *b_table;
  import_lines(b, dir_ / "b.txt");
  // The empty line of the CR file is gone with its CR CR pair; blank rows are dropped later.
  std::vector<std::string> lf_rows = rows(a);
  // The LF file gives four rows, the third of them blank; the CR file gives three.
  lf_rows.erase(lf_rows.begin() + 2);
  EXPECT_EQ(rows(b), lf_rows);
  EXPECT_EQ(files(), (std::vector<std::string>{"a.dbf", "a.txt", "b.dbf", "b.txt", "cr.txt",
                                               "lf.txt"}));
}

TEST_F(LineImport, SpacesAfterTheLastLineEnd) {
  // In a short last chunk they are not copied; in a full chunk they give one more row.
  TableHandle t_table = store_.create("lines", {{"A", FieldType::kCharacter, 5, 0}});
  Table& t = *t_table;
  dir_.write("short.txt", "ab\n   ");
  normalise("short.txt", "t.txt");
  import_lines(t, dir_ / "t.txt");
  EXPECT_EQ(rows(t), std::vector<std::string>{"ab   "});

  TableHandle u_table = store_.create("full", {{"A", FieldType::kCharacter, 5, 0}});
  Table& u = *u_table;
  // 509 letters, the LF and two spaces fill the chunk, so the spaces reach the copy. They stand
  // behind the last CR LF as a line of their own and become the blank second row.
  dir_.write("full.txt", std::string(509, 'c') + "\n  ");
  normalise("full.txt", "u.txt");
  import_lines(u, dir_ / "u.txt");
  EXPECT_EQ(rows(u), (std::vector<std::string>{"ccccc", "     "}));
}

}  // namespace
}  // namespace hl
