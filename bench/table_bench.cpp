// Appending wide rows through the table store, against writing the same bytes with one
// buffered stream. Each iteration writes a table of kRows rows of 12,297 bytes
// (1,024 N(12,6) fields and ROWMARGIN N(8,0)) into a temporary directory. The pack of
// such a table goes against a plain copy of the half it keeps.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/formats/dbf_header.h"
#include "platform/store/table.h"
#include "platform/testing/test_dir.h"
#include "platform/testing/test_host.h"

namespace hl {
namespace {

// Compares appending and packing in the table store with plain stream writes of similar volume.
// Both sides take their field list from contingency_fields and their record length from
// make_layout, so the byte rates rest on the same row size. The append pair builds a whole table
// in each pass. The pack pair starts from make_marked_table, whose cost is kept out of the timing:
// the pack needs a fresh table for each pass, while its baseline can read one file again and
// again.
constexpr int kWordFields = 1024;
constexpr int kRows = 500;
// Exactly as wide as its field, 12 characters here and 8 for kMargin; the baseline writes both
// raw, so another length would shift the fields after it.
const std::string kCell = "    0.250000";
const std::string kMargin = "      17";

// A row is one deletion flag byte, 1024 fields of 12 and one of 8: 1 + 12,288 + 8 = 12,297 bytes.
std::vector<FieldDef> contingency_fields() {
  std::vector<FieldDef> fields;
  for (int i = 1; i <= kWordFields; ++i)
    fields.push_back({"V" + std::to_string(i), FieldType::kNumeric, 12, 6});
  fields.push_back({"ROWMARGIN", FieldType::kNumeric, 8, 0});
  return fields;
}

using BenchDir = testing::TestDir;

void BM_AppendRecord(benchmark::State& state) {
  BenchDir dir;
  TestHost host;
  Store store(dir.path(), host);
  const std::vector<FieldDef> fields = contingency_fields();
  const size_t record_length = make_layout(fields).record_length;
  for (auto _ : state) {
    TableHandle t_table = store.create("chisq", fields);
    Table& t = *t_table;
    for (int r = 0; r < kRows; ++r) {
      t.append_blank();
      for (int f = 1; f <= kWordFields; ++f) t.put(f, kCell);
      // Fields are numbered from 1, so the margin is field 1025, after the last word field.
      t.put(kWordFields + 1, kMargin);
    }
    // Closed inside the loop so that anything written at the close counts towards the time.
    t_table.close();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kRows * int64_t(record_length));
  // kIsRate divides the total by the elapsed time, which gives rows per second.
  state.counters["rows"] = benchmark::Counter(double(state.iterations()) * kRows,
                                              benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AppendRecord)->Unit(benchmark::kMillisecond);

void BM_WriteBaseline(benchmark::State& state) {
  BenchDir dir;
  const DbfLayout layout = make_layout(contingency_fields());
  const std::string header = encode_header(layout, kRows, {2025, 1, 31});
  for (auto _ : state) {
    std::ofstream out(dir.path() / "baseline.dbf", std::ios::binary | std::ios::trunc);
    out.write(header.data(), std::streamsize(header.size()));
    for (int r = 0; r < kRows; ++r) {
      // The deletion flag of a DBF record; a space marks the row as live.
      out.put(' ');
      for (int f = 1; f <= kWordFields; ++f) out.write(kCell.data(), std::streamsize(kCell.size()));
      out.write(kMargin.data(), std::streamsize(kMargin.size()));
    }
    // The end-of-file byte that closes a DBF file.
    out.put('\x1A');
    out.close();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kRows * int64_t(layout.record_length));
  state.counters["rows"] = benchmark::Counter(double(state.iterations()) * kRows,
                                              benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WriteBaseline)->Unit(benchmark::kMillisecond);

// Packing such a table with every second row marked, against reading its file and writing
// the kept half to a new file in blocks of the same size.
constexpr int kPackRows = 2000;
constexpr size_t kBlock = size_t(1) << 20;

// Marks the even rows, leaving 1000 of 2000 to keep. The flush comes before the return so that
// pending writes do not fall into the caller's timing. The handle comes back open, and the caller
// closes it.
TableHandle make_marked_table(Store& store) {
  TableHandle t_table = store.create("packed", contingency_fields());
  Table& t = *t_table;
  for (int r = 1; r <= kPackRows; ++r) {
    t.append_blank();
    for (int f = 1; f <= kWordFields; ++f) t.put(f, kCell);
    if (r % 2 == 0) t.mark_deleted();
  }
  t.flush();
  return t_table;
}

void BM_PackHalfMarked(benchmark::State& state) {
  BenchDir dir;
  TestHost host;
  Store store(dir.path(), host);
  TableHandle table;
  for (auto _ : state) {
    state.PauseTiming();
    // Packing uses up the marked rows, so each pass needs a new table. The previous one is closed
    // before its name is created again, and all of this stays outside the timing.
    table.close();
    table = make_marked_table(store);
    state.ResumeTiming();
    table->pack();
  }
  // Counts all 2000 rows, not just the 1000 kept; the baseline counts the same way.
  state.SetBytesProcessed(int64_t(state.iterations()) * kPackRows *
                          int64_t(make_layout(contingency_fields()).record_length));
}
BENCHMARK(BM_PackHalfMarked)->Unit(benchmark::kMillisecond);

void BM_PackBaseline(benchmark::State& state) {
  BenchDir dir;
  TestHost host;
  Store store(dir.path(), host);
  make_marked_table(store).close();
  const size_t length = make_layout(contingency_fields()).record_length;
  std::vector<char> block(kBlock);
  for (auto _ : state) {
    std::ifstream in(dir.path() / "packed.dbf", std::ios::binary);
    std::ofstream out(dir.path() / "baseline.dbf", std::ios::binary | std::ios::trunc);
    bool keep = true;
    // The last, shorter block makes read fail but leaves gcount above zero, so it is still
    // handled; the read after it gets nothing and ends the loop.
    while (in.read(block.data(), std::streamsize(block.size())) || in.gcount() > 0) {
      const size_t n = size_t(in.gcount());
      // Every second block is written, cut to a whole number of record lengths: 1,048,576 bytes
      // hold 85 records, so 1,045,245 are written. The blocks do not start on row boundaries, as
      // only the volume matters here.
      if (keep) out.write(block.data(), std::streamsize(n / length * length));
      keep = !keep;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kPackRows * int64_t(length));
}
BENCHMARK(BM_PackBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hl
