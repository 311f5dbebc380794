/*
 * Checks index files byte by byte, first as built in memory from fixed-width keys, then as a table
 * writes them to disk. NtxWalk reads a finished file independently of the builder: it descends
 * from the root page, tests the layout of the pages it meets and gathers keys and record numbers
 * in order. The NtxFile tests compare that with the order from ntx_key_order and the size from
 * ntx_file_size. The TableIndexTest cases compare it with the order in which the table itself
 * moves through its records.
 */
#include "platform/formats/ntx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/testing/store_fixture.h"
#include "platform/testing/store_test_util.h"
#include "platform/store/table.h"
#include "platform/testing/test_host.h"
#include "platform/testing/test_text.h"

namespace hl {
namespace {

using testing::StoreFixture;
using testing::padded;
using testing::read_file;
using testing::TempDir;
using testing::TestEnv;
using testing::u16_at;
using testing::u32_at;

// Walks an NTX file in key order and checks the shape rules of every page on the way.
struct NtxWalk {
  // Filled in step with keys during the in-order descent, so the same position in both belongs to
  // the same item.
  std::vector<unsigned long> recnos;
  std::vector<std::string> keys;
  // A balanced tree leaves exactly one depth in this set; the root counts as depth 0.
  std::set<int> leaf_depths;
  int pages = 0;

  explicit NtxWalk(const std::string& file) {
    EXPECT_EQ(file.size() % 1024, 0u);
    EXPECT_EQ(u16_at(file, 0), 6u);
    EXPECT_EQ(u16_at(file, 2), 1u);
    EXPECT_EQ(u32_at(file, 8), 0u);
    // The four bytes at offset 4 of the header give the file offset of the root page.
    walk(file, u32_at(file, 4), 0, true);
    // The one page beyond the tree is the header. A page that nothing points to would make the
    // file larger than this count.
    EXPECT_EQ(size_t(pages) + 1, file.size() / 1024) << "every page is in the tree";
  }

  void walk(const std::string& file, unsigned long page, int depth, bool root) {
    ++pages;
    const unsigned key_size = u16_at(file, 14), item = u16_at(file, 12), max = u16_at(file, 18);
    const unsigned count = u16_at(file, page);
    // The root may hold fewer keys than half a page, since a small index has no more to give it;
    // other pages may not.
    if (!root) {
      EXPECT_GE(count, max / 2) << "page at " << page;
    }
    EXPECT_LE(count, max);
    std::set<unsigned> slots;
    // The slot offsets are filled in up to max, also for slots that hold no key. With 40-byte
    // keys, max is 18 and an item 48 bytes, so they run from 40 to 904 in steps of 48.
    for (unsigned i = 0; i <= max; ++i) {
      unsigned at = u16_at(file, page + 2 + 2 * i);
      EXPECT_EQ(at, 2 + 2 * (max + 1) + i * item);
      slots.insert(at);
    }
    EXPECT_EQ(slots.size(), max + 1);
    auto slot = [&](unsigned i) { return page + u16_at(file, page + 2 + 2 * i); };
    // The slot after the last key carries only a child pointer, to the page with the keys greater
    // than those here.
    const unsigned long extra = slot(count);
    EXPECT_EQ(u32_at(file, extra + 4), 0u) << "rightmost slot has record 0";
    EXPECT_EQ(file.substr(extra + 8, key_size), std::string(key_size, '\0'));
    const bool leaf = u32_at(file, slot(0)) == 0;
    // Child i holds what sorts before key i, so descending first and recording the key afterwards
    // gives key order. The last round, i == count, has a child but no key.
    for (unsigned i = 0; i <= count; ++i) {
      unsigned long left = u32_at(file, slot(i));
      EXPECT_EQ(left == 0, leaf) << "children all present or all absent";
      if (left) walk(file, left, depth + 1, false);
      if (i < count) {
        recnos.push_back(u32_at(file, slot(i) + 4));
        keys.push_back(file.substr(slot(i) + 8, key_size));
      }
    }
    if (leaf) leaf_depths.insert(depth);
  }
};

TEST(NtxFile, EmptyIndexIsTheHeaderAndOneEmptyLeaf) {
  std::string file = ntx_file("", 40, {}, "upper(word)");
  ASSERT_EQ(file.size(), 2048u);
  // The size worked out from the count alone has to agree with the file really built.
  EXPECT_EQ(ntx_file_size(0, 40), 2048u);
  std::string header(1024, '\0');
  // Numbers are little-endian: 0, 4, 0, 0 at offset 4 is 1024, the root page right behind the
  // header. The item size 48 is the 40-byte key plus two 4-byte numbers, the child page and the
  // record number.
  const unsigned char head[] = {6, 0, 1, 0, 0, 4, 0, 0, 0, 0, 0, 0, 48, 0, 40, 0, 0, 0, 18, 0, 9, 0};
  header.replace(0, sizeof head, reinterpret_cast<const char*>(head), sizeof head);
  header.replace(22, 11, "upper(word)");
  EXPECT_EQ(file.substr(0, 1024), header);
  std::string leaf(1024, '\0');
  // The first slot starts at 2 + 2 * 19 = 40, after the count and 19 offsets. For i = 18 the
  // offset is 904, stored as 0x88, 0x03.
  for (int i = 0; i <= 18; ++i) {
    leaf[size_t(2 + 2 * i)] = char((40 + 48 * i) & 0xFF);
    leaf[size_t(3 + 2 * i)] = char((40 + 48 * i) >> 8);
  }
  EXPECT_EQ(file.substr(1024), leaf);
  EXPECT_EQ(u16_at(file, 1024 + 38), 904u);
}

TEST(NtxFile, FewKeysFormOneRootLeafAsInTheWorkedExample) {
  std::string keys = padded("SOCIAL NETWORK", 40) + padded("CITATION", 40) +
                     padded("JOURNAL", 40) + padded("SCIENTOMETRIC", 40);
  std::vector<int64_t> order = ntx_key_order(keys, 40);
  // Record numbers count the rows of the key string from 1: CITATION is the second row and sorts
  // first.
  EXPECT_EQ(order, (std::vector<int64_t>{2, 3, 4, 1}));
  std::string file = ntx_file(keys, 40, order, "upper(word)");
  ASSERT_EQ(file.size(), 2048u);
  EXPECT_EQ(u32_at(file, 4), 1024u);
  std::string page = file.substr(1024);
  EXPECT_EQ(u16_at(page, 0), 4u);
  const char* words[] = {"CITATION", "JOURNAL", "SCIENTOMETRIC", "SOCIAL NETWORK"};
  const unsigned recnos[] = {2, 3, 4, 1};
  for (int i = 0; i < 4; ++i) {
    // 0x28 is 40, the first slot, so the four items start at 40, 88, 136 and 184.
    size_t slot = 0x28 + 48 * size_t(i);
    EXPECT_EQ(u32_at(page, slot), 0u);
    EXPECT_EQ(u32_at(page, slot + 4), recnos[i]);
    EXPECT_EQ(page.substr(slot + 8, 40), padded(words[i], 40));
  }
  // 0xe8 is 232, or 40 + 4 * 48: from the slot behind the last key on, the page is zero.
  EXPECT_EQ(page.substr(0xe8), std::string(1024 - 0xe8, '\0'));
}

TEST(NtxFile, ManyKeysBuildBalancedLevelsWalkedInKeyOrder) {
  // 19 keys are one too many for a page, which gives a header, a root and two leaves. 360 is the
  // most two levels can hold: 18 keys in the root and 19 leaves of 18. A file_size of 0 skips the
  // fixed size, and only ntx_file_size is compared.
  struct Case {
    int keys;
    size_t file_size;
    int depth;
  } cases[] = {{19, 4 * 1024, 1}, {300, 18432, 1}, {360, 21 * 1024, 1}, {1024, 60416, 2},
               {5000, 0, 2}};
  for (const Case& c : cases) {
    std::string keys;
    // The multiplication scatters the keys, and the remainder allows just 97 different ones, so
    // the larger cases hold many duplicates.
    for (int i = 0; i < c.keys; ++i) keys += padded("K" + std::to_string((i * 7919) % 97), 40);
    std::vector<int64_t> order = ntx_key_order(keys, 40);
    std::string file = ntx_file(keys, 40, order, "upper(word)");
    if (c.file_size) {
      EXPECT_EQ(file.size(), c.file_size) << c.keys;
    }
    EXPECT_EQ(ntx_file_size(uint64_t(c.keys), 40), file.size()) << c.keys;
    NtxWalk walk(file);
    EXPECT_EQ(walk.recnos.size(), size_t(c.keys));
    EXPECT_EQ(walk.leaf_depths, std::set<int>{c.depth}) << c.keys;
    std::vector<unsigned long> want(order.begin(), order.end());
    EXPECT_EQ(walk.recnos, want) << c.keys;
    EXPECT_TRUE(std::is_sorted(walk.keys.begin(), walk.keys.end())) << c.keys;
  }
}

TEST(NtxFile, PageCapacityFollowsTheKeySize) {
  // For 40-byte keys, 19 slots with their offsets take 2 + 19 * 50 = 952 bytes. For 10-byte keys,
  // 51 slots take 2 + 51 * 20 = 1022. With 999 bytes not even two slots fit in 1024, so the
  // capacity is 0 and no file can be built.
  EXPECT_EQ(ntx_max_items(40), 18);
  EXPECT_EQ(ntx_max_items(10), 50);
  EXPECT_EQ(ntx_max_items(999), 0);
  EXPECT_THROW(ntx_file("", 999, {}, "upper(x)"), std::invalid_argument);
  EXPECT_EQ(ntx_file_size(10, 999), 0u);
  // Past 75,497,373 keys of 40 bytes the last page would start at 4 GiB.
  EXPECT_LE(ntx_file_size(75'497'373, 40), ntx::kMaxFileSize);
  EXPECT_GT(ntx_file_size(75'497'374, 40), ntx::kMaxFileSize);
}

class TableIndexTest : public StoreFixture {
 protected:
  TableHandle words_table;  ///< what words() made, open until the test ends
  ~TableIndexTest() noexcept override = default;

  // The reference returned points into words_table, so a second call in the same test would
  // replace the table behind the first one.
  Table& words(const std::vector<std::string>& rows) {
    words_table = store.create("words", {{"WORD", FieldType::kCharacter, 40, 0},
                                         {"VARNAME", FieldType::kCharacter, 10, 0}});
    Table& t = *words_table;
    for (const std::string& w : rows) {
      t.append_blank();
      t.put(1, w);
    }
    return t;
  }
  // Follows whichever order is active and leaves the table at its end, so a test has to position
  // it again afterwards.
  std::vector<int64_t> walk(Table& t) {
    std::vector<int64_t> out;
    for (t.go_top(); !t.eof(); t.skip()) out.push_back(t.recno());
    return out;
  }
};

TEST_F(TableIndexTest, WalksInUpperCasedKeyOrderWithEqualKeysByRecordNumber) {
  Table& t = words({"social", "Citation", "journal", "CITATION", "Social", "\x82t\xe9"});
  t.go_to(3);
  t.mark_deleted();
  t.index_on_upper(1, "word.ntx");
  EXPECT_EQ(t.recno(), 2);
  // Record 3 is marked deleted and still takes its place in the index. Equal keys keep record
  // order, as in 2, 4 and 1, 5; the key starting with byte 0x82 comes last because bytes compare
  // as unsigned.
  EXPECT_EQ(walk(t), (std::vector<int64_t>{2, 4, 3, 1, 5, 6}));
  t.go_bottom();
  EXPECT_EQ(t.recno(), 6);
  t.skip(-1);
  EXPECT_EQ(t.recno(), 5);
  t.go_to(4);  // by record number, then on in key order
  t.skip();
  EXPECT_EQ(t.recno(), 3);
  t.go_to(6);
  t.skip();
  EXPECT_TRUE(t.eof());
  // Past the end the record number is the row count plus one.
  EXPECT_EQ(t.recno(), 7);

  std::string file = read_file(dir.path() / "word.ntx");
  // The explicit length of 12 takes in the zero byte that ends the 11-character expression.
  EXPECT_EQ(file.substr(22, 12), std::string("upper(word)\0", 12));
  NtxWalk ntx(file);
  EXPECT_EQ(ntx.recnos, (std::vector<unsigned long>{2, 4, 3, 1, 5, 6}));
  EXPECT_EQ(ntx.keys[0], padded("CITATION", 40));
  EXPECT_EQ(ntx.keys[5], padded("\x82T\xe9", 40)) << "bytes above 127 stay as they are";

  t.clear_order();
  EXPECT_EQ(walk(t), (std::vector<int64_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(TableIndexTest, PackRebuildsTheIndexAndRewritesItsFile) {
  std::vector<std::string> rows;
  for (int i = 0; i < 40; ++i) rows.push_back("w" + std::to_string(i % 20));
  Table& t = words(rows);
  t.index_on_upper(1, "word.ntx");
  EXPECT_EQ(read_file(dir.path() / "word.ntx").size(), 5 * 1024u);  // 3 leaves and a root
  // Keep the first of every equal key, as the word list does.
  for (t.go_top(); !t.eof();) {
    // Kept as its own string, because the comparison goes on after the table has moved to other
    // records.
    std::string key(t.get(1));
    t.skip();
    while (!t.eof() && t.get(1) == key) {
      // Equal keys come by record number, so this marks records 21 to 40 and leaves 1 to 20.
      t.mark_deleted();
      t.skip();
    }
  }
  t.pack();
  EXPECT_EQ(t.row_count(), 20);
  EXPECT_EQ(t.recno(), 1) << "on the first key, W0";
  NtxWalk ntx(read_file(dir.path() / "word.ntx"));
  EXPECT_EQ(ntx.recnos.size(), 20u);
  std::vector<int64_t> order = walk(t);
  EXPECT_EQ(std::vector<unsigned long>(order.begin(), order.end()), ntx.recnos);
  t.clear_order();
  t.go_top();
  EXPECT_EQ(t.get(1).substr(0, 2), "w0");
  t.go_bottom();
  // By key the last row would be W9, which sorts after W19. Finding w19 here shows that the pack
  // kept record order.
  EXPECT_EQ(t.get(1).substr(0, 3), "w19");
}

}  // namespace
}  // namespace hl
