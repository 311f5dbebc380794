// The line-end normaliser and the line import on arbitrary bytes: the copy holds no LF
// without a CR before it, and the table gets at most one row per CR LF, plus one. The
// files lie in memory, behind the store's file access, so that a run takes microseconds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/store/table.h"
#include "platform/testing/memory_store_env.h"
#include "platform/testing/test_host.h"
#include "prep/line_files.h"

namespace {

// The layouts the import serves (the word table, the title table) and a narrow one.
const std::vector<std::vector<hl::FieldDef>> kLayouts = {
    {{"WORD", hl::FieldType::kCharacter, 40, 0}, {"VARNAME", hl::FieldType::kCharacter, 10, 0}},
    {{"HL", hl::FieldType::kCharacter, 999, 0}},
    {{"A", hl::FieldType::kCharacter, 3, 0}, {"B", hl::FieldType::kCharacter, 1, 0}},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::filesystem::path dir = "/fuzz";
  const std::vector<hl::FieldDef>& fields = kLayouts[data[0] % kLayouts.size()];
  hl::testing::MemoryStoreEnv env;
  env.put(dir / "in.txt", std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  hl::TestHost host;
  hl::Store store(dir, host, env);
  hl::normalise_line_ends(store, "in.txt", "t.txt");
  const std::string copy = env.contents(dir / "t.txt");
  size_t line_ends = 0;
  for (size_t i = 0; i < copy.size(); ++i) {
    if (copy[i] != '\n') continue;
    if (i == 0 || copy[i - 1] != '\r') __builtin_trap();
    ++line_ends;
  }
  hl::TableHandle handle = store.create("t", fields);
  hl::Table& table = *handle;
  hl::import_lines(table, "t.txt");
  if (size_t(table.row_count()) > line_ends + 1) __builtin_trap();
  for (table.go_top(); !table.eof(); table.skip()) {
    for (int n = 1; n <= table.field_count(); ++n)
      if (table.get(n).size() != size_t(fields[size_t(n - 1)].width)) __builtin_trap();
  }
  handle.close();
  return 0;
}
