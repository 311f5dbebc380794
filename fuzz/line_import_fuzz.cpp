// The line-end normaliser and the line import on arbitrary bytes: the copy holds no LF
// without a CR before it, and the table gets at most one row per CR LF, plus one. In the
// title table, the title reader gives every row, from the input and from the copy. The
// files lie in memory, behind the store's file access, so that a run takes microseconds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/store/catalogue.h"
#include "platform/store/table.h"
#include "platform/testing/memory_store_env.h"
#include "platform/testing/test_host.h"
#include "prep/line_files.h"
#include "prep/title_reader.h"

namespace {

// The layouts the import serves (the word table, the title table) and a narrow one.
const std::vector<std::vector<hl::FieldDef>> kLayouts = {
    {{"WORD", hl::FieldType::kCharacter, 40, 0}, {"VARNAME", hl::FieldType::kCharacter, 10, 0}},
    {{"HL", hl::FieldType::kCharacter, hl::catalogue::kTitleWidth, 0}},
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
  if (fields.size() == 1 && fields[0].width == hl::catalogue::kTitleWidth) {
    for (auto [file, source] : {std::pair{"in.txt", hl::TitleReader::Source::kText},
                                std::pair{"t.txt", hl::TitleReader::Source::kCopy}}) {
      hl::TitleReader reader(store, file, source);
      hl::TitleLine line;
      table.go_top();
      for (; reader.next(line); table.skip()) {
        if (table.eof()) __builtin_trap();
        std::string row(table.get(1));
        for (char& c : row) {
          if (c == '\t') c = ' ';
        }
        std::string text(line.text);
        text.resize(row.size(), ' ');
        if (line.text.size() > row.size() || text != row || line.number != table.recno()) __builtin_trap();
      }
      if (!table.eof()) __builtin_trap();
    }
  }
  handle.close();
  return 0;
}
