// A run killed in the middle of writing rows: at every byte the flush may stop at, the
// file on disk must read alike for a reader that trusts the header's count and for one
// that reads records until a 0x1A stands in place of a record flag; and the store, when
// it opens such a file again, must leave a well-formed table of the counted rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/formats/dbf_header.h"
#include "platform/store/table.h"
#include "platform/testing/store_test_util.h"
#include "platform/testing/test_host.h"
#include "platform/testing/test_text.h"

namespace hl {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::TestEnv;
using testing::u16_at;
using testing::u32_at;

// Takes a picture of the file being written once `budget` bytes of writes have gone to
// disk, the write that passes it cut there: what a SIGKILL at that moment leaves.
class KillEnv : public TestEnv {
 public:
  int64_t budget = -1;  ///< bytes until the kill; -1 for none
  std::string at_kill;  ///< the file's bytes at that moment
  bool killed = false;

  ssize_t pwrite(int fd, const char* data, size_t size, int64_t offset) override {
    if (budget < 0 || killed) return TestEnv::pwrite(fd, data, size, offset);
    size_t now = size_t(std::min<int64_t>(budget, int64_t(size)));
    if (now > 0 && TestEnv::pwrite(fd, data, now, offset) != ssize_t(now)) return -1;
    budget -= int64_t(now);
    if (budget == 0) {
      killed = true;
      at_kill.resize(size_t(PosixStoreEnv::size(fd)));
      PosixStoreEnv::pread(fd, at_kill.data(), at_kill.size(), 0);
    }
    if (now == size) return ssize_t(size);
    return TestEnv::pwrite(fd, data + now, size - now, offset + int64_t(now)) < 0
               ? -1
               : ssize_t(size);
  }
};

struct Reading {
  int64_t by_count = 0;     ///< records the header counts
  int64_t by_end_byte = 0;  ///< records before a 0x1A flag or the end of the file
  int64_t present = 0;      ///< whole records the file holds
};

Reading read_both_ways(const std::string& file) {
  Reading r;
  const size_t header = u16_at(file, 8), length = u16_at(file, 10);
  r.by_count = u32_at(file, 4);
  r.present = int64_t((file.size() - header) / length);
  for (size_t at = header; at + length <= file.size() && file[at] != '\x1A'; at += length)
    ++r.by_end_byte;
  return r;
}

const std::vector<FieldDef> kFields = {{"WORD", FieldType::kCharacter, 7, 0}};

TEST(KilledFlush, EveryStopLeavesOneTableForAllReadersAndTheNextOpenMendsIt) {
  const std::vector<int64_t> already_counted = {0, 2};
  for (int64_t before : already_counted) {
    for (int64_t budget = 0;; ++budget) {
      SCOPED_TRACE("rows before " + std::to_string(before) + ", killed after byte " +
                   std::to_string(budget));
      TempDir dir;
      TestHost host;
      KillEnv env;
      {
        Store store{dir.path(), host, env};
        TableHandle t_table = store.create("t", kFields);
        Table& t = *t_table;
        for (int64_t i = 0; i < before; ++i) {
          t.append_blank();
          t.put(1, "OLD" + std::to_string(i));
        }
        t.flush();
        env.budget = budget;
        for (int i = 0; i < 3; ++i) {
          t.append_blank();
          t.put(1, "NEW" + std::to_string(i));
        }
        t.flush();
      }
      if (!env.killed) break;  // the flush wrote fewer bytes than the budget
      const Reading r = read_both_ways(env.at_kill);
      EXPECT_LE(r.by_count, r.present);
      // The one moment at which they differ lies between the flag and the header write.
      const bool flag_written_header_not = r.by_end_byte == before + 3 && r.by_count == before;
      if (!flag_written_header_not) {
        EXPECT_EQ(r.by_count, r.by_end_byte);
      }

      testing::write_file(dir.path() / "t.dbf", env.at_kill);
      {
        Store store{dir.path(), host, env};
        ASSERT_TRUE(store.open("t"));
      }
      const std::string mended = read_file(dir.path() / "t.dbf");
      const Reading m = read_both_ways(mended);
      EXPECT_EQ(m.by_count, r.by_count);
      EXPECT_EQ(m.by_end_byte, r.by_count);
      EXPECT_EQ(mended.size(), u16_at(mended, 8) + size_t(r.by_count) * 8 + 1);
      EXPECT_EQ(mended.back(), '\x1A');
      const size_t kept = u16_at(mended, 8) + size_t(r.by_count) * 8;
      EXPECT_EQ(mended.substr(0, kept), env.at_kill.substr(0, kept))
          << "the header and the counted rows stay as they were";
    }
  }
}

TEST(KilledFlush, AHeaderCountingRowsTheFileLacksIsSetToThoseItHolds) {
  TempDir dir;
  TestHost host;
  TestEnv env;
  {
    Store store{dir.path(), host, env};
    TableHandle t_table = store.create("t", kFields);
    Table& t = *t_table;
    for (int i = 0; i < 4; ++i) t.append_blank();
  }
  std::string file = read_file(dir.path() / "t.dbf");
  const size_t header = u16_at(file, 8);
  // Cut inside the third row: two whole rows remain.
  testing::write_file(dir.path() / "t.dbf", file.substr(0, header + 2 * 8 + 3));
  {
    Store store{dir.path(), host, env};
    TableHandle t = store.open("t");
    ASSERT_TRUE(t);
  }
  const std::string mended = read_file(dir.path() / "t.dbf");
  EXPECT_EQ(u32_at(mended, 4), 2u);
  EXPECT_EQ(mended.substr(8), file.substr(8, header - 8 + 2 * 8) + '\x1A');
  EXPECT_EQ(mended.substr(0, 4), file.substr(0, 4));
}

}  // namespace
}  // namespace hl
