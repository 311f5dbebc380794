#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/store_fixture.h"
#include "platform/testing/store_test_util.h"
#include "platform/store/structure_rows.h"
#include "platform/store/table.h"
#include "platform/testing/test_host.h"

namespace hl {
namespace {

using testing::StoreFixture;
using testing::read_file;
using testing::TempDir;
using testing::TestEnv;
using testing::u16_at;
using testing::u32_at;
using testing::write_file;

// A record of this layout is 53 bytes: the flag byte, 40 for WORD and 12 for N.
const std::vector<FieldDef> kFields = {{"WORD", FieldType::kCharacter, 40, 0},
                                       {"N", FieldType::kNumeric, 12, 6}};

// The table on disk is whole: header count = records present, then exactly one 0x1A.
int64_t expect_valid_table(const std::string& bytes) {
  // A 32-byte header, its terminator and the end byte make 34. EXPECT does not stop the function,
  // so the return below keeps the fixed offsets inside the string.
  EXPECT_GE(bytes.size(), 34u);
  if (bytes.size() < 34) return -1;
  EXPECT_EQ(bytes[0], '\x03');
  const size_t header = u16_at(bytes, 8), record = u16_at(bytes, 10);
  const int64_t count = int64_t(u32_at(bytes, 4));
  // The size must match exactly, so a missing row, a partial row and stray bytes behind the end
  // byte all show up. With kFields and 3 rows it is 97 + 3 * 53 + 1 = 257.
  EXPECT_EQ(bytes.size(), header + size_t(count) * record + 1) << "count " << count;
  EXPECT_EQ(bytes.back(), '\x1A');
  return count;
}

class StoreTest : public StoreFixture {
 protected:
  // Row texts follow the record number, so a second call goes on counting: 3 rows and then 2 more
  // end with ROW4 and ROW5.
  void fill(Table& t, int rows) {
    for (int i = 0; i < rows; ++i) {
      t.append_blank();
      t.put(1, "ROW" + std::to_string(t.recno()));
      // Twelve characters, the full width of N.
      t.put(2, "    0.500000");
    }
  }
  // Takes the handle over and gives it back, so that a table can be created, filled and closed in
  // one expression.
  TableHandle fill(TableHandle t, int rows) {
    fill(*t, rows);
    return t;
  }
};

// A forked child opens the table and keeps it while the parent tries to open and to replace it.
// One pipe tells the parent that the table is held, the other tells the child to end; without them
// the outcome would depend on which process runs first.
TEST_F(StoreTest, TableHeldByAnotherProcessIsInUse) {
  fill(store.create("held", kFields), 3).close();
  const std::string before = file("held.dbf");

  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TestHost child_host;
    Store holder(dir.path(), child_host);
    TableHandle held = holder.open("held");
    // The child reports its result as a byte, since a failed expectation there would be recorded
    // in the child's copy of the test and lost.
    char c = held ? 'y' : 'n';
    (void)!write(ready[1], &c, 1);
    (void)!read(done[0], &c, 1);
    // Leaves without running destructors or the rest of the test program; the kernel closes the
    // child's descriptors, and its locks go with them.
    _exit(0);
  }
  char c = 0;
  // Blocks until the child has tried to open the table.
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');

  EXPECT_FALSE(store.open("held"));
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0].description, "Open error");
  EXPECT_EQ(host.errors[0].shown_os_code(), kDosCodeFileInUse);
  EXPECT_EQ(host.errors[0].operation, "held.dbf");

  // The open above left one error; Retry and then Quit add two, so the last of the three has index
  // 2.
  host.answers = {ErrorChoice::kRetry};  // then Quit
  EXPECT_THROW(store.create("held", kFields).close(), RunQuit);
  ASSERT_EQ(host.errors.size(), 3u);
  EXPECT_EQ(host.errors[2].description, "Create error");
  EXPECT_EQ(host.errors[2].shown_os_code(), kDosCodeFileInUse);
  EXPECT_EQ(file("held.dbf"), before) << "a held file is not truncated";

  c = 'x';
  ASSERT_EQ(write(done[1], &c, 1), 1);
  int status = 0;
  // Waiting for the child's end makes sure its descriptors are closed before the table is opened
  // again.
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);

  TableHandle free_again = store.open("held");
  ASSERT_TRUE(free_again);
  EXPECT_EQ(free_again->row_count(), 3);
}

// Follows one table through handles that are moved, reassigned and closed. The results rest on the
// order within a move assignment: the right side is evaluated first, then the handle closes its
// own table, then it takes the new one.
TEST_F(StoreTest, AHandleHoldsItsTableAloneUntilItCloses) {
  TableHandle a = store.create("a", kFields);
  fill(*a, 5);  // still buffered when another handle asks for it
  // Store::open looks for the file among its own open tables first and returns an empty handle
  // before any error screen can come up.
  EXPECT_FALSE(store.open("a")) << "held by another handle: silently not opened";
  EXPECT_TRUE(host.errors.empty());
  EXPECT_EQ(store.open_tables(), 1);

  host.answers = {};
  // Unlike open, create treats a table open in this store as a file in use and asks the user; with
  // no answer queued that is Quit.
  EXPECT_THROW(store.create("a", kFields).close(), RunQuit);
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0].shown_os_code(), kDosCodeFileInUse);

  a = store.create("b", kFields);  // the handle closes a as it takes b
  // The five buffered rows reached the disk through the close inside the assignment.
  EXPECT_EQ(expect_valid_table(file("a.dbf")), 5);
  TableHandle again = store.open("a");
  ASSERT_TRUE(again);
  EXPECT_EQ(store.open_tables(), 2);
  EXPECT_EQ(again->recno(), 1);
  EXPECT_EQ(again->get(1).substr(0, 4), "ROW1");
  TableHandle moved = std::move(again);  // the same open table, its owner moved
  ASSERT_TRUE(moved);
  EXPECT_FALSE(again);
  EXPECT_EQ(moved->row_count(), 5);
  again = std::move(moved);
  // open() runs while this handle still holds the table and returns an empty one; the assignment
  // then closes the table. The same statement below therefore succeeds.
  again = store.open("a");  // opened while the handle still holds it: in use
  EXPECT_FALSE(again) << "the handle closed its table as it took the empty one";
  again = store.open("a");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->row_count(), 5);

  a.close();
  again.close();
  again.close();  // closing twice, or an empty handle, does nothing
  EXPECT_FALSE(again);
  EXPECT_EQ(store.open_tables(), 0);
  EXPECT_TRUE(store.file_exists("a.dbf"));
  store.remove_file("a.dbf");
  // The second call finds no file, which counts as success.
  store.remove_file("a.dbf");
  EXPECT_FALSE(store.file_exists("a.dbf"));
}

// The end of a handle's scope closes its table as close() does: a write error there is
// shown and retried. While an exception unwinds, it closes quietly: no screen, and the
// file is as it was last flushed, a valid table.
TEST_F(StoreTest, AHandleClosesItsTableAtTheEndOfItsScope) {
  {
    TableHandle t = fill(store.create("t", kFields), 3);
    // Armed after the creation has written its header. The three rows are 159 bytes, far below the
    // 1 MiB buffer, so the first write to fail is the one at the end of the scope.
    env.failing_writes = 1;
    host.answers = {ErrorChoice::kRetry};
  }
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0].description, "Write error");
  EXPECT_EQ(expect_valid_table(file("t.dbf")), 3);
  EXPECT_EQ(store.open_tables(), 0);

  host.errors.clear();
  try {
    TableHandle t = fill(store.create("u", kFields), 2);
    t->flush();
    // These four rows stay in memory, so the last flushed state is the one with two rows.
    fill(*t, 4);
    env.disk_full = true;
    // The handle's destructor sees an exception in flight and releases the table without the flush
    // that could show an error.
    throw RunCancelled();
  } catch (const RunCancelled&) {
  }
  env.disk_full = false;
  EXPECT_TRUE(host.errors.empty()) << "no error screen while the run ends";
  EXPECT_EQ(expect_valid_table(file("u.dbf")), 2);
  EXPECT_EQ(store.open_tables(), 0);
}

// Tables read by name (a structure, a source of rows) are read through the handle that
// holds them, rows not yet flushed included, so the order in which handles close never
// changes what another table receives.
TEST_F(StoreTest, TablesReadByNameSeeWhatAnOpenHandleHasNotFlushed) {
  TableHandle structure = store.create_structure("stru");
  structure->append_blank();
  put_structure_row(*structure, "A", "C", 5);
  structure->append_blank();
  put_structure_row(*structure, "B", "N", 4, 1);
  TableHandle source = fill(store.create("src", kFields), 3);
  source->go_to(2);
  source->mark_deleted();

  // create_from finds the structure table by device and inode among the open ones and scans it
  // through its handle, so the two unflushed rows count as fields.
  TableHandle made = store.create_from("made", "stru");
  ASSERT_EQ(made->field_count(), 2);
  EXPECT_EQ(made->field(2).decimals, 1);
  TableHandle target = store.create("dst", {{"WORD", FieldType::kCharacter, 40, 0}});
  target->append_from("src");
  EXPECT_EQ(target->row_count(), 3);
  target->go_to(2);
  // The mark travels with the row: a marked source row is copied as marked, not skipped.
  EXPECT_TRUE(target->deleted());
  // stru, src, made and dst; reading a table by name opens no further handle.
  EXPECT_EQ(store.open_tables(), 4);
}

TEST_F(StoreTest, RemoveFileLeavesAnEmptyDirectoryOfThatName) {
  std::filesystem::create_directory(dir.path() / "words.dbf");
  // remove_file lets a directory pass as if there were nothing to remove. An error screen here
  // would end the test with RunQuit, as no answer is queued.
  store.remove_file("words.dbf");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "words.dbf"));
}

TEST_F(StoreTest, CreateReplacesAnExistingFile) {
  fill(store.create("t", kFields), 10).close();
  store.create("t", {{"ONLY", FieldType::kCharacter, 3, 0}}).close();
  std::string bytes = file("t.dbf");
  EXPECT_EQ(expect_valid_table(bytes), 0);
  // 32 bytes of header, 32 for the one field, the header terminator and the end byte: 66, with
  // nothing left of the ten old rows.
  EXPECT_EQ(bytes.size(), 66u);
}

TEST_F(StoreTest, MissingTableOffersRetryThenGivesUpOnDefault) {
  // Retry repeats the open and meets the same error, then Default gives up: two errors, no
  // exception.
  host.answers = {ErrorChoice::kRetry, ErrorChoice::kDefault};
  EXPECT_FALSE(store.open("missing"));
  ASSERT_EQ(host.errors.size(), 2u);
  for (const RunError& e : host.errors) {
    EXPECT_EQ(e.description, "Open error");
    EXPECT_EQ(e.general_code, 21);
    EXPECT_EQ(e.operation, "missing.dbf");
    EXPECT_EQ(e.os_errno, ENOENT);
  }
  EXPECT_EQ(store.open_tables(), 0);

  write_file(dir.path() / "junk.dbf", "not a table at all, just text");
  EXPECT_FALSE(store.open("junk"));
  ASSERT_EQ(host.errors.size(), 3u);
  // The file itself opened, so there is no system error to report; its content is what was
  // refused.
  EXPECT_EQ(host.errors[2].os_errno, 0);

  host.answers = {ErrorChoice::kRetry};
  EXPECT_THROW(store.create("no/such/dir/t", kFields).close(), RunQuit);
  ASSERT_EQ(host.errors.size(), 5u);
  EXPECT_EQ(host.errors[4].description, "Create error");
  EXPECT_EQ(host.errors[4].os_errno, ENOENT);
}

// Takes one table through a failure that passes, a disk that stays full, and space again. At each
// stage the file must be a valid table, while rows and changes not yet written stay in memory for
// the next flush.
TEST_F(StoreTest, FailedWriteIsRetriedAndTheTableStaysValid) {
  TableHandle handle = store.create("t", kFields);
  Table& t = *handle;
  fill(t, 3);
  env.failing_writes = 1;
  host.answers = {ErrorChoice::kRetry};
  t.flush();
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0].description, "Write error");
  EXPECT_EQ(host.errors[0].os_errno, ENOSPC);
  EXPECT_EQ(host.errors[0].operation, "t.dbf");
  EXPECT_EQ(expect_valid_table(file("t.dbf")), 3);

  // Disk full and the user quits: the rows flushed before are all that is on disk.
  fill(t, 2);
  env.disk_full = true;
  // Quit leaves the flush by exception. The two new rows are still buffered, and the header on
  // disk still counts three.
  EXPECT_THROW(t.flush(), RunQuit);
  EXPECT_EQ(expect_valid_table(file("t.dbf")), 3);
  t.go_to(2);
  // Changes a row that is already on disk, so the final close has to write a changed row as well
  // as new ones.
  t.put(1, "CHANGED");
  // close() flushes before it releases the table; when the flush throws, the handle has not let go
  // of anything.
  EXPECT_THROW(handle.close(), RunQuit);
  ASSERT_TRUE(handle) << "a close that failed keeps the table";
  EXPECT_EQ(expect_valid_table(file("t.dbf")), 3);
  // Space again: the last close writes what was kept in memory.
  env.disk_full = false;
  handle.close();
  // Three rows flushed earlier and the two kept through both failed attempts.
  EXPECT_EQ(expect_valid_table(file("t.dbf")), 5);
  TableHandle back = store.open("t");
  ASSERT_TRUE(back);
  back->go_to(2);
  EXPECT_EQ(back->get(1).substr(0, 7), "CHANGED");
}

TEST_F(StoreTest, TableIsValidAfterTheRunEndsInTheMiddleOfAppending) {
  // 12,297-byte rows: several full append buffers before the cancel key arrives.
  struct CancellingHost : TestHost {
    // The third poll throws, which ends the otherwise endless append loop.
    int left = 3;
    void poll_cancel() override {
      if (--left == 0) throw RunCancelled{};
    }
  };
  for (bool quiet_disk_failure : {false, true}) {
    // Each round has its own directory, host and environment, so the full disk and the used-up
    // poll count of one cannot reach the other.
    TempDir run_dir;
    CancellingHost cancelling;
    TestEnv run_env;
    std::vector<FieldDef> fields;
    for (int i = 1; i <= 1024; ++i) fields.push_back({"V" + std::to_string(i), FieldType::kNumeric, 12, 6});
    fields.push_back({"ROWMARGIN", FieldType::kNumeric, 8, 0});
    int appended = 0;
    try {
      // Store and handle live inside the try block: unwinding closes the table, and then the
      // store, before the file is read below.
      Store s(run_dir.path(), cancelling, run_env);
      TableHandle handle = s.create("chisq", fields);
      Table& t = *handle;
      for (;;) {
        t.append_blank();
        // Counted after append_blank returns, so a call that throws is not counted.
        ++appended;
        for (int f = 1; f <= 1024; ++f) t.put(f, "    0.250000");
        // 300 rows are 3,689,100 bytes, more than three buffers of 1 MiB, so the disk fills up
        // when earlier rows should already be on it.
        if (quiet_disk_failure && appended == 300) run_env.disk_full = true;
      }
    } catch (const RunCancelled&) {
    } catch (const RunQuit&) {  // the write error on the full disk, answered with Quit
      EXPECT_TRUE(quiet_disk_failure);
    }
    std::string bytes = read_file(run_dir.path() / "chisq.dbf");
    int64_t count = expect_valid_table(bytes);
    // One flag byte, 1024 fields of 12 and one of 8: 1 + 12288 + 8 = 12297.
    EXPECT_EQ(u16_at(bytes, 10), 12297u);
    if (quiet_disk_failure) {
      // The rows still buffered when the disk filled up are lost, but those flushed before must
      // remain.
      EXPECT_LT(count, appended);
      EXPECT_GT(count, 0);
    } else {
      // With a working disk, the quiet close during unwinding writes the buffered rows too.
      EXPECT_EQ(count, appended);
    }
  }
}

// The names in a directory, sorted: a scratch file left behind shows up here.
std::vector<std::string> names_in(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  // A directory is listed in no fixed order; sorting lets the result be compared with a literal
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

// 100,000 rows, every second one marked: the pack writes its live rows in several blocks.
constexpr int kPackRows = 100000;

// Fails each write of a pack in turn, then the rename, and answers once with Quit and once with
// Retry. Results are compared byte for byte with two reference files: the table before the pack,
// and one built from the live rows alone. The 50,000 live rows take 2,650,000 bytes, so failures
// also fall between blocks.
TEST_F(StoreTest, PackFailingAnywhereLeavesTheOldTableOrThePackedOneNeverAMix) {
  // The marked table, and the table as the pack must leave it: the live rows, renumbered.
  auto table_of = [](bool with_marked_rows) {
    TempDir d;
    TestHost h;
    TestEnv e;
    Store s(d.path(), h, e);
    TableHandle handle = s.create("p", kFields);
    Table& t = *handle;
    for (int i = 1; i <= kPackRows; ++i) {
      // The reference skips the even rows but keeps the numbers in the texts, ROW1, ROW3, ROW5 and
      // so on, as the packed table must.
      if (i % 2 == 0 && !with_marked_rows) continue;
      t.append_blank();
      t.put(1, "ROW" + std::to_string(i));
      t.put(2, "    0.500000");
      if (i % 2 == 0) t.mark_deleted();
    }
    handle.close();
    return read_file(d.path() / "p.dbf");
  };
  const std::string old_bytes = table_of(true);
  const std::string packed = table_of(false);

  // Packs the marked table with one failure armed; the file left behind, and whether the
  // failure happened at all.
  auto pack_with = [&](const std::function<void(TestEnv&)>& arm, bool retry) {
    TempDir d;
    TestHost h;
    TestEnv e;
    // Starts from finished bytes, which spares building 100,000 rows again for each failure.
    write_file(d.path() / "p.dbf", old_bytes);
    {
      Store s(d.path(), h, e);
      TableHandle t = s.open("p");
      EXPECT_TRUE(t);
      if (!t) return std::make_pair(std::string(), false);
      // Armed after the open, so that the failure falls into the pack or the close that follows.
      arm(e);
      if (retry) h.answers = {ErrorChoice::kRetry};
      try {
        t->pack();
        EXPECT_TRUE(retry || h.errors.empty());
        EXPECT_EQ(t->row_count(), kPackRows / 2);
      } catch (const RunQuit&) {
        // Quit may end the pack only when no Retry was queued.
        EXPECT_FALSE(retry);
      }
    }  // the run ends: the store closes its tables
    EXPECT_EQ(names_in(d.path()), std::vector<std::string>{"p.dbf"}) << "no scratch file left";
    TestHost reopen_host;
    // A store with a fresh host and the default environment, so no armed failure touches the
    // check.
    Store reopened(d.path(), reopen_host);
    EXPECT_TRUE(reopened.open("p"));
    const std::string bytes = read_file(d.path() / "p.dbf");
    expect_valid_table(bytes);
    // An error on the host tells the caller that the armed failure was really reached.
    return std::make_pair(bytes, !h.errors.empty());
  };

  int writes_failed = 0;
  // Has no fixed bound: if a pack makes n writes, k = 1 to n each fail one of them, and k = n + 1
  // is never reached, so that pack runs clean and ends the loop.
  for (int k = 1;; ++k) {
    auto fail_write_k = [k](TestEnv& e) { e.fail_write = k; };
    auto [quit_bytes, failed] = pack_with(fail_write_k, false);
    if (!failed) {
      EXPECT_EQ(quit_bytes, packed) << "a pack without failure";
      break;
    }
    ++writes_failed;
    // Both files are allowed because Quit can come before or after the new file takes the name; a
    // mixture of the two is not.
    EXPECT_TRUE(quit_bytes == old_bytes || quit_bytes == packed) << "Quit at write " << k;
    auto [retried_bytes, retried] = pack_with(fail_write_k, true);
    EXPECT_TRUE(retried);
    EXPECT_EQ(retried_bytes, packed) << "Retry at write " << k;
  }
  // Guards against a loop that ended early and so tested next to nothing.
  EXPECT_GE(writes_failed, 4) << "header, several blocks, end marker, count";

  // The rename that puts the packed file in place.
  auto rename_fails = [](TestEnv& e) { e.failing_renames = 1; };
  // Until the rename works the name still belongs to the old file, so Quit must leave it byte for
  // byte.
  EXPECT_EQ(pack_with(rename_fails, false).first, old_bytes);
  EXPECT_EQ(pack_with(rename_fails, true).first, packed);
}

TEST_F(StoreTest, PackedTableIsStillHeldByItsHandleAndAnUnmarkedTableIsNotRewritten) {
  TableHandle handle = store.create("p", kFields);
  Table& t = *handle;
  fill(t, 4);
  t.flush();
  const std::string unmarked = file("p.dbf");
  // Reset after the flush, so the counter shows the writes of the pack alone.
  env.writes = 0;
  t.pack();
  EXPECT_EQ(env.writes, 0);
  EXPECT_EQ(file("p.dbf"), unmarked);

  t.go_to(2);
  t.mark_deleted();
  t.pack();
  EXPECT_EQ(t.row_count(), 3);
  // The store knows an open table by device and inode. The pack swapped in a file with another
  // inode, so the identity kept for the handle has to follow it.
  EXPECT_FALSE(store.open("p")) << "the new file is the one the handle holds";
  host.answers = {};
  EXPECT_THROW(store.create("p", kFields).close(), RunQuit);
  EXPECT_EQ(host.errors.back().shown_os_code(), kDosCodeFileInUse);
  handle.close();
  EXPECT_EQ(expect_valid_table(file("p.dbf")), 3);
}

// Each case writes one kind of output where a symlink to a file in another directory already has
// the name. Afterwards the name must hold a regular file and the target its old text; writing
// through the link would have changed the target.
TEST_F(StoreTest, EveryKindOfOutputReplacesASymlinkOfItsNameAndNeverItsTarget) {
  TempDir outside;
  const std::string kept = "the user's own file";
  struct Case {
    const char* file;
    std::function<void(Store&)> write;
  } cases[] = {
      {"t.dbf", [](Store& s) { s.create("t", kFields).close(); }},
      {"stru.dbf", [](Store& s) { s.create_structure("stru").close(); }},
      {"ws.dbf", [](Store& s) { s.create("src", kFields)->write_structure("ws"); }},
      {"copy.dbf", [](Store& s) { s.create("src", kFields)->copy_to("copy"); }},
      {"from.dbf",
       [](Store& s) {
         TableHandle stru = s.create_structure("fromstru");
         stru->append_blank();
         put_structure_row(*stru, "A", "C", 5);
         stru.close();
         s.create_from("from", "fromstru").close();
       }},
      {"w.ntx",
       [](Store& s) {
         TableHandle t = s.create("src", kFields);
         t->append_blank();
         t->index_on_upper(1, "w.ntx");
       }},
  };
  for (const Case& c : cases) {
    TempDir d;
    outside.write(c.file, kept);
    std::filesystem::create_symlink(outside / c.file, d / c.file);
    {
      // The store ends with this scope, so its outputs are complete before they are examined.
      TestHost h;
      Store s(d.path(), h, env);
      c.write(s);
      EXPECT_TRUE(h.errors.empty()) << c.file;
    }
    EXPECT_EQ(outside.read(c.file), kept) << c.file;
    EXPECT_FALSE(std::filesystem::is_symlink(d / c.file)) << c.file;
    const std::string bytes = read_file(d / c.file);
    if (std::string_view(c.file).ends_with(".ntx")) {
      // An index of one row takes two pages of 1024 bytes, the header and the root.
      EXPECT_EQ(bytes.size(), 2048u) << c.file;
    } else {
      expect_valid_table(bytes);
    }
    // Looks at each name instead of comparing a list, since the cases leave different helper
    // tables behind.
    for (const std::string& name : names_in(d.path()))
      EXPECT_EQ(name.find(".hl-new"), std::string::npos) << name;
  }
}

TEST_F(StoreTest, WriteProtectedTableIsNotReplaced) {
  fill(store.create("ro", kFields), 2).close();
  const std::string before = file("ro.dbf");
  // replace_check refuses a file without any write bit before it asks access(), so the result is
  // the same when the test runs as root.
  std::filesystem::permissions(dir / "ro.dbf", std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::group_read);
  host.answers = {ErrorChoice::kRetry};  // then Quit
  EXPECT_THROW(store.create("ro", kFields).close(), RunQuit);
  ASSERT_EQ(host.errors.size(), 2u);
  EXPECT_EQ(host.errors[1].description, "Create error");
  EXPECT_EQ(host.errors[1].os_errno, EACCES);
  EXPECT_EQ(file("ro.dbf"), before);
  // The refusal must not leave a new file beside the name either.
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"ro.dbf"});
}

// A command that reads a run's tables opens them for reading only: a table whose header
// does not match its file is refused, never cut to its count or recounted, and no open
// writes a byte (every write and truncation of the file access fails).
TEST_F(StoreTest, AStoreThatOnlyReadsRefusesATableWhoseHeaderDoesNotMatchAndChangesNothing) {
  fill(store.create("words", kFields), 3).close();
  const std::string whole = file("words.dbf");
  const size_t header = u16_at(whole, 8), record = u16_at(whole, 10);
  const auto counted = [&](uint32_t n) {
    std::string bytes = whole;
    for (int i = 0; i < 4; ++i) bytes[size_t(4 + i)] = char((n >> (8 * i)) & 0xFF);
    return bytes;
  };
  const struct {
    const char* what;
    std::string bytes;
    int64_t rows;  ///< -1: refused
  } cases[] = {
      {"whole", whole, 3},
      {"without its end byte", whole.substr(0, whole.size() - 1), 3},
      {"counting none of its rows", counted(0), -1},
      {"counting fewer rows", counted(2), -1},
      {"counting more rows than it holds", counted(5), -1},
      {"cut inside a row", whole.substr(0, header + 2 * record + 7), -1},
      {"with bytes behind its end byte", whole + "ROW4", -1},
  };
  struct NoWrites : TestEnv {
    int truncations = 0;
    int truncate(int, int64_t) override {
      ++truncations;
      errno = EIO;
      return -1;
    }
  } read_env;
  read_env.disk_full = true;  // every pwrite fails
  for (const auto& c : cases) {
    write_file(dir / "words.dbf", c.bytes);
    TestHost reading_host;
    {
      Store reading(dir.path(), reading_host, read_env);
      reading.open_for_reading_only();
      if (c.rows < 0) {
        EXPECT_THROW((void)reading.open("words"), RunQuit) << c.what;
        ASSERT_EQ(reading_host.errors.size(), 1u) << c.what;
        EXPECT_EQ(reading_host.errors[0].description, "Open error");
        EXPECT_EQ(reading_host.errors[0].operation.rfind("words.dbf: its header counts ", 0), 0u)
            << reading_host.errors[0].operation;
      } else {
        TableHandle table = reading.open("words");
        ASSERT_TRUE(table) << c.what;
        EXPECT_EQ(table->row_count(), c.rows) << c.what;
        table->go_bottom();
        EXPECT_EQ(table->get(1).substr(0, 4), "ROW3");
        table.close();
        EXPECT_TRUE(reading_host.errors.empty()) << c.what;
      }
    }
    EXPECT_EQ(file("words.dbf"), c.bytes) << c.what << ": changed";
  }
  EXPECT_EQ(read_env.writes, 0);
  EXPECT_EQ(read_env.truncations, 0);
}

// Three stores ask for the same directory: the first gets it, the second is refused for create,
// open and remove, and the last gets it once the first has ended. hold_directory only sets a flag;
// the lock is taken at the first operation that claims the directory.
TEST_F(StoreTest, AStoreHoldingItsDirectoryKeepsOtherRunsFromChangingIt) {
  fill(store.create("old", kFields), 2).close();
  const std::string before = file("old.dbf");

  // Held by pointer so that the error screen further down can end this store in the middle of the
  // test.
  auto first = std::make_unique<Store>(dir.path(), host, env);
  first->hold_directory();
  TableHandle mine = first->create("mine", kFields);
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"mine.dbf", "old.dbf"}))
      << "the lock leaves no file behind";

  {
    TestHost second_host;
    Store second(dir.path(), second_host, env);
    second.hold_directory();
    // Another open file of the directory conflicts, also inside one process.
    EXPECT_THROW(second.create("words", kFields).close(), RunQuit);
    // The claim fails before the table itself is looked at, so the error names old.dbf although it
    // is the directory that is locked.
    EXPECT_FALSE(second.open("old"));  // the open error, given up on Default
    EXPECT_THROW(second.remove_file("old.dbf"), RunQuit);
    ASSERT_EQ(second_host.errors.size(), 3u);
    // Removing a file reports a create error, because it makes room for a new file of that name.
    const char* descriptions[] = {"Create error", "Open error", "Create error"};
    const char* names[] = {"words.dbf", "old.dbf", "old.dbf"};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(second_host.errors[i].description, descriptions[i]);
      EXPECT_EQ(second_host.errors[i].operation, names[i]);
      EXPECT_EQ(second_host.errors[i].shown_os_code(), kDosCodeFileInUse);
    }
  }
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"mine.dbf", "old.dbf"}));
  EXPECT_EQ(file("old.dbf"), before);

  // A store that does not hold the directory is not kept out: tests share directories.
  EXPECT_TRUE(store.open("old"));

  // Retry once the first run has ended goes on.
  struct EndingFirstRun : TestHost {
    std::unique_ptr<Store>* first;
    TableHandle* mine;
    ErrorChoice raise(const RunError& e) override {
      errors.push_back(e);
      // The table closes before its store goes, because closing a handle takes the table off that
      // store's list.
      mine->close();
      // Destroying the store closes the directory's descriptor, which drops the lock and lets the
      // Retry succeed.
      first->reset();
      return ErrorChoice::kRetry;
    }
  } retrying;
  retrying.first = &first;
  retrying.mine = &mine;
  Store later(dir.path(), retrying, env);
  later.hold_directory();
  later.create("words", kFields).close();
  // One refusal, then the retried claim works and the create goes through.
  EXPECT_EQ(retrying.errors.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(dir / "words.dbf"));
}

// The run that holds its directory removes the scratch files a killed run left there, known
// by the mark in their names, and nothing else: no other run can be writing them meanwhile.
TEST_F(StoreTest, TheStoreHoldingItsDirectoryRemovesScratchFilesLeftBehind) {
  const char* left[] = {"documents.csv.hl-new-0123456789abcdef", "text.txt.hl-new-fedcba9876543210-2",
                        "matrix.dbf.hl-new-00000000000000aa-17"};
  // A name without a run's mark may be the user's: it stays.
  const char* kept[] = {"v2.txt.hl-new", "text.txt.hl-new2", "notes.hl-new-0123", ".hl-new-0123456789abcdef",
                        "a.hl-new-0123456789abcdef.txt", "b.hl-new-0123456789ABCDEF", "text.txt"};
  for (const char* name : left) write_file(dir / name, "half a file");
  for (const char* name : kept) write_file(dir / name, "the user's");
  {
    Store held(dir.path(), host, env);
    held.create("mine", kFields).close();  // a store that does not hold it leaves them
    for (const char* name : left) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    held.hold_directory();
    held.create("mine", kFields).close();
  }
  for (const char* name : left) EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
  for (const char* name : kept) EXPECT_EQ(file(name), "the user's") << name;
}

}  // namespace
}  // namespace hl
