/*
 * Checks read_ntx from both sides. The first test orders the keys with ntx_key_order, writes an
 * index with ntx_file and expects the same record numbers and keys back in that order. The second
 * builds one good file, damages a fresh copy for each case and expects no index and a reason in
 * `why`.
 */
#include "platform/formats/ntx_read.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/formats/little_endian.h"
#include "platform/formats/ntx.h"

namespace hl {
namespace {

// `n` keys of 40 bytes, many of them equal, in no order.
std::string keys_of(int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) {
    // The + 1 keeps the divisor above zero for small n. For n = 300 the remainder is taken by 101,
    // so keys must repeat; i = 1 gives W41.
    std::string k = "W" + std::to_string((i * 7919) % (n / 3 + 1));
    keys += k + std::string(40 - k.size(), ' ');
  }
  return keys;
}

TEST(ReadNtx, WalksWhatWeWriteInKeyOrderAtEveryDepth) {
  // With 18 keys to a page, 18 fill one page and 19 need a second level; three levels hold at most
  // 19 * 19 * 19 - 1 = 6858, so 6859 needs a fourth.
  for (int n : {0, 4, 18, 19, 300, 1024, 6858, 6859}) {
    SCOPED_TRACE(n);
    const std::string keys = keys_of(n);
    const std::vector<int64_t> order = ntx_key_order(keys, 40);
    std::string why;
    const std::optional<NtxIndex> index = read_ntx(ntx_file(keys, 40, order, "upper(word)"), &why);
    ASSERT_TRUE(index) << why;
    ASSERT_EQ(index->entries.size(), size_t(n));
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(index->entries[size_t(i)].recno, uint32_t(order[size_t(i)]));
      // Record numbers start at 1: record 3 has its key at byte 80.
      EXPECT_EQ(index->entries[size_t(i)].key, keys.substr(size_t(order[size_t(i)] - 1) * 40, 40));
    }
  }
}

TEST(ReadNtx, RefusesDamagedFilesInsteadOfLoopingOrReadingOutside) {
  const std::string keys = keys_of(300);
  const std::string good = ntx_file(keys, 40, ntx_key_order(keys, 40), "upper(word)");
  const uint32_t root = get_u32(good, 4);
  // Slots count from the start of their page, hence root + first_slot below.
  const uint32_t first_slot = get_u16(good, root + 2);
  struct Case {
    const char* what;
    std::string file;
  };
  std::vector<Case> cases;
  auto with = [&](const char* what, auto change) {
    std::string f = good;
    change(f);
    cases.push_back({what, f});
  };
  with("cut inside a page", [](std::string& f) { f.resize(f.size() - 100); });
  with("cut by a page", [](std::string& f) { f.resize(f.size() - 1024); });
  with("unknown signature", [](std::string& f) { put_u16(f, 0, 0x4242); });
  with("root outside", [](std::string& f) { put_u32(f, 4, 0x7FFFFC00); });
  with("root off a page boundary", [](std::string& f) { put_u32(f, 4, 1030); });
  with("root as its own child", [&](std::string& f) { put_u32(f, root + first_slot, root); });
  with("count above the maximum", [&](std::string& f) { put_u16(f, root, 19); });
  with("slot past its page", [&](std::string& f) { put_u16(f, root + 2, 1000); });
  // The item size stays 8 above the key size, so the two fields still agree and only the size is
  // wrong.
  with("key size too large", [](std::string& f) { put_u16(f, 14, 2000); put_u16(f, 12, 2008); });
  with("maximum too large", [](std::string& f) { put_u16(f, 18, 60); });
  // A child of 0 marks a leaf entry, but 300 keys do not fit in the root alone.
  with("a leaf among internal pages", [&](std::string& f) { put_u32(f, root + first_slot, 0); });
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(read_ntx(c.file, &why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

}  // namespace
}  // namespace hl
