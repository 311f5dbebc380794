// Input preparation throughput. Each benchmark reports bytes per second; compare the
// normaliser and the import with BM_PlainCopy, a read-and-write of the same file, and a
// single long line with a file of ordinary lines (the two should cost about the same).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/store/catalogue.h"
#include "platform/store/table.h"
#include "platform/testing/test_host.h"
#include "prep/cleaning.h"
#include "platform/testing/test_dir.h"
#include "prep/line_files.h"
#include "prep/title_reader.h"

namespace hl {
namespace {

// 16 MiB, or 16,777,216 bytes: the size aimed at for the input and the byte count each file
// benchmark reports per pass.
constexpr std::size_t kFileBytes = 16 << 20;

using BenchDir = testing::TestDir;

std::string ordinary_lines() {
  std::string text;
  const std::string title = "Networks of scientists and their co-authors in open science\n";
  while (text.size() + title.size() <= kFileBytes) text += title;
  return text;
}

// Writes in.txt, either as ordinary lines or as a single run of 'x' with no line end at all. The
// stream is closed on return, so the file is complete before a caller opens it.
std::filesystem::path write_input(const BenchDir& dir, bool one_line) {
  std::filesystem::path p = dir.path() / "in.txt";
  std::ofstream out(p, std::ios::binary);
  std::string text = one_line ? std::string(kFileBytes, 'x') : ordinary_lines();
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return p;
}

void BM_PlainCopy(benchmark::State& state) {
  BenchDir dir;
  auto in = write_input(dir, false);
  for (auto _ : state) {
    // Both streams are opened and closed within the pass, so the final flush of the copy is part
    // of the measured time.
    std::ifstream src(in, std::ios::binary);
    std::ofstream dst(dir.path() / "copy.txt", std::ios::binary | std::ios::trunc);
    dst << src.rdbuf();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

void BM_NormaliseLineEnds(benchmark::State& state) {
  BenchDir dir;
  // The argument picks the input: 0 for ordinary lines, 1 for the single long line.
  write_input(dir, state.range(0) != 0);
  TestHost host;
  Store store(dir.path(), host);
  for (auto _ : state) normalise_line_ends(store, "in.txt", "copy.txt");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_NormaliseLineEnds)->ArgName("one_line")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ImportLines(benchmark::State& state) {
  BenchDir dir;
  write_input(dir, state.range(0) != 0);
  TestHost host;
  Store store(dir.path(), host);
  // Runs once before the timed loop, so the import is measured without the cost of the normaliser.
  normalise_line_ends(store, "in.txt", "t.txt");
  for (auto _ : state) {
    // Creating and closing the table belong to the measured pass along with the import.
    TableHandle t_table = store.create("hl", {{"HL", FieldType::kCharacter, catalogue::kTitleWidth, 0}});
    Table& t = *t_table;
    import_lines(t, "t.txt");
    t_table.close();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_ImportLines)->ArgName("one_line")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TitleReader(benchmark::State& state) {
  BenchDir dir;
  write_input(dir, state.range(0) != 0);
  TestHost host;
  Store store(dir.path(), host);
  for (auto _ : state) {
    // A reader is used up once next returns false, so each pass makes a new one. It takes in.txt
    // directly, without the normalised copy that the import needs.
    TitleReader reader(store, "in.txt", TitleReader::Source::kText);
    int64_t kept = 0;
    for (TitleLine line; reader.next(line);) kept += line.kept;
    // Uses the count of kept lines, so that the compiler cannot drop the work that leads to it.
    benchmark::DoNotOptimize(kept);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_TitleReader)->ArgName("one_line")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_NormaliseTitle(benchmark::State& state) {
  const std::string title = "Women in open science: networks of scientists, classes and gardens";
  for (auto _ : state) benchmark::DoNotOptimize(normalise_title(title));
  // The rate here is per byte of the one short title, not of a file, so it leaves out reading and
  // writing.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * title.size()));
}
BENCHMARK(BM_NormaliseTitle);

}  // namespace
}  // namespace hl
