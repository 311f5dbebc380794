// The in-memory file access gives the store the bytes that the disk does.
#include "platform/testing/memory_store_env.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "platform/store/output_file.h"
#include "platform/store/table.h"
#include "platform/testing/store_test_util.h"
#include "platform/testing/test_host.h"

namespace hl {
namespace {

// Tables created, filled, packed, copied and indexed, and an output file: every file left.
std::map<std::string, std::string> work(Store& store, const std::function<std::string(const std::string&)>& read) {
  const std::vector<FieldDef> fields = {{"WORD", FieldType::kCharacter, 12, 0},
                                        {"N", FieldType::kNumeric, 5, 0}};
  TableHandle t_table = store.create("t", fields);
  Table& t = *t_table;
  // 300 rows over 37 different words give the index many equal keys to put in order. The multiples
  // of 7 from 0 to 294 are marked, 43 rows, so the pack has 257 to keep.
  for (int i = 0; i < 300; ++i) {
    t.append_blank();
    t.put(1, "word" + std::to_string(i % 37));
    t.put(2, std::to_string(i));
    if (i % 7 == 0) t.mark_deleted();
  }
  t.pack();
  t.index_on_upper(1, "t.ntx");
  t.copy_to("copy");
  t.write_structure("structure");
  // Closed before its files are read back, so that rows still buffered have reached them.
  t_table.close();
  TableHandle again = store.create_from("again", "structure");
  again->append_from("copy");
  again.close();
  OutputFile out(store, "out.txt");
  // 3,000,000 bytes exceed the 1 MiB buffer of OutputFile, so this write goes straight out instead
  // of waiting for the commit.
  out.write(std::string(3000000, 'x'));
  out.commit();
  // Its name stays in the list below, so the removal is compared too: both readers have to give an
  // empty string for it.
  store.remove_file("structure.dbf");
  std::map<std::string, std::string> files;
  for (const char* name : {"t.dbf", "t.ntx", "copy.dbf", "again.dbf", "out.txt", "structure.dbf"})
    files[name] = read(name);
  return files;
}

TEST(MemoryStoreEnv, GivesTheStoreTheBytesOfTheDisk) {
  testing::TempDir dir;
  testing::TestEnv disk;
  TestHost host;
  Store on_disk(dir.path(), host, disk);
  const auto expected =
      work(on_disk, [&](const std::string& name) { return testing::read_file(dir.path() / name); });

  testing::MemoryStoreEnv memory;
  Store in_memory("/memory", host, memory);
  const auto got = work(in_memory, [&](const std::string& name) {
    return memory.contents(std::filesystem::path("/memory") / name);
  });
  // Both stores report to this one host, so a single check covers both runs.
  EXPECT_TRUE(host.errors.empty());
  for (const auto& [name, bytes] : expected) {
    EXPECT_EQ(got.at(name).size(), bytes.size()) << name;
    // Compared as a bool, so that a mismatch names the file without printing megabytes of content.
    EXPECT_TRUE(got.at(name) == bytes) << name;
  }
  EXPECT_EQ(got.at("structure.dbf"), "");
}

}  // namespace
}  // namespace hl
