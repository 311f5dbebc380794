// hl import on arbitrary bytes, as one export or cut in two (so that duplicates fall
// across files), with each field and with the duplicates kept or dropped. The readers and
// the import as a whole must end with status 0 or 1, never abort; on 0, text.txt and
// records.csv hold one line and one row per record, numbered in order, and no scratch file
// is left. The files lie in memory, behind the store's file access.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "import/importer.h"
#include "platform/testing/memory_store_env.h"

namespace {

size_t count_lines(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t mode = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::filesystem::path dir = "/fuzz";
  hl::testing::MemoryStoreEnv env;
  hl::import::ImportOptions options;
  options.field = static_cast<hl::import::Field>(mode & 3);
  options.keep_duplicates = (mode & 4) != 0;
  options.keep_accents = (mode & 8) != 0;
  options.skip_unreadable = true;
  if ((mode & 16) != 0) {
    const size_t cut = bytes.size() / 2;
    env.put(dir / "a", bytes.substr(0, cut));
    env.put(dir / "b", bytes.substr(cut));
    options.files = {"a", "b"};
  } else {
    env.put(dir / "a", bytes);
    options.files = {"a"};
  }
  std::ostringstream err;
  const int status = hl::import::run_import(options, dir, err, env);
  if (status != 0 && status != 1) __builtin_trap();
  if (env.holds_name_with(".hl-new")) __builtin_trap();  // no scratch file is left
  if (status != 0) return 0;
  const std::string text = env.contents(dir / "text.txt");
  const std::string rows = env.contents(dir / "records.csv");
  if (count_lines(rows) != count_lines(text) + 1) __builtin_trap();
  // Each row begins with its number: the lines of text.txt in order.
  size_t at = rows.find('\n') + 1;
  for (size_t line = 1; at < rows.size(); ++line) {
    const std::string number = std::to_string(line) + ",";
    if (rows.compare(at, number.size(), number) != 0) __builtin_trap();
    at = rows.find('\n', at) + 1;
    if (at == 0) __builtin_trap();
  }
  return 0;
}
