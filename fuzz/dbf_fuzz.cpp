// Our reading of .dbf files on arbitrary bytes: the header codec, then the store's open
// path on the same bytes as a file. What opens reads row by row, takes one more row, and
// is then a well-formed table: header, the counted records, the end byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_dir.h"
#include "platform/formats/dbf_header.h"
#include "platform/formats/little_endian.h"
#include "platform/store/table.h"
#include "platform/testing/store_test_util.h"
#include "platform/testing/test_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (size >= 32) {
    if (std::optional<size_t> length = hl::decode_header_length(bytes.substr(0, 32));
        length && *length <= size) {
      if (std::optional<hl::DecodedHeader> h = hl::decode_header(bytes.substr(0, *length))) {
        size_t record = 1;
        for (size_t i = 0; i < h->layout.fields.size(); ++i) {
          if (h->layout.offsets[i] != record) __builtin_trap();
          record += size_t(h->layout.fields[i].width);
        }
        if (record != h->layout.record_length || h->layout.header_length != *length)
          __builtin_trap();
      }
    }
  }

  const auto& dir = hl::fuzz::fuzz_dir();
  dir.write("t.dbf", bytes);
  hl::TestHost host;  // the open error takes Default: the table is not opened
  int64_t rows = 0;
  {
    hl::Store store(dir.path(), host);
    hl::TableHandle table = store.open("t");
    if (!table) return 0;
    for (table->go_top(); !table->eof(); table->skip()) {
      for (int n = 1; n <= table->field_count(); ++n) (void)table->get(n);
      ++rows;
    }
    if (rows != table->row_count()) __builtin_trap();
    table->append_blank();
    ++rows;
  }
  const std::string file = hl::testing::read_file(dir.path() / "t.dbf");
  const size_t header = hl::get_u16(file, 8), record = hl::get_u16(file, 10);
  if (hl::get_u32(file, 4) != uint32_t(rows) || file.size() != header + size_t(rows) * record + 1 ||
      file.back() != '\x1A')
    __builtin_trap();
  return 0;
}
