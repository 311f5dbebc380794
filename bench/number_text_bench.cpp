// The number text into record buffers, the hot path of table writing, against
// std::to_chars in fixed notation with the same decimals.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <random>
#include <vector>

#include "values/number_text.h"

namespace {

// Times how fast a million doubles turn into decimal text in memory, with no file involved.
// table_values makes the doubles once from a fixed seed, and both benchmarks fetch them before
// their timed loops, so the drawing is not measured and both formatters see the same sequence. A
// timed pass formats the whole sequence into one small buffer, starting again at its front when
// the next text might not fit. The result is a rate in values per second.
constexpr size_t kValues = 1'000'000;
constexpr size_t kRecordBytes = 4096;

// Cosines, chi-square values, expected values and observed-minus-expected differences,
// in about the proportions of the contingency and similarity tables.
const std::vector<double>& table_values() {
  static const std::vector<double> values = [] {
    std::mt19937_64 rng(12345);
    std::uniform_real_distribution<double> unit(0, 1);
    std::chi_squared_distribution<double> chi_square(3);
    std::exponential_distribution<double> expected(0.2);
    std::normal_distribution<double> difference(0, 4);
    std::vector<double> v;
    v.reserve(kValues);
    while (v.size() < kValues) {
      const double kind = unit(rng);
      // The thresholds are cumulative, so the four kinds get about 40, 25, 20 and 15 percent of
      // the values.
      if (kind < 0.4) {
        v.push_back(unit(rng) * unit(rng));                        // cosines in [0, 1]
      } else if (kind < 0.65) {
        // The cap takes effect for draws above about 16.7: a draw of 17 gives 5100 and is stored
        // as 5000.
        v.push_back(std::min(chi_square(rng) * 300, 5000.0));      // chi-square values
      } else if (kind < 0.85) {
        v.push_back(expected(rng));                                // expected values
      } else {
        v.push_back(difference(rng));                              // some negatives
      }
    }
    return v;
  }();
  return values;
}

void BM_FieldText(benchmark::State& state, int width, int decimals) {
  const std::vector<double>& values = table_values();
  std::vector<char> record(kRecordBytes);
  for (auto _ : state) {
    size_t at = 0;
    for (double v : values) {
      // With width 12, 341 fields fill 4092 of the 4096 bytes; the next would end at 4104, so it
      // goes to offset 0 instead.
      if (at + static_cast<size_t>(width) > record.size()) at = 0;
      hl::format_decimal(v, width, decimals, record.data() + at);
      at += static_cast<size_t>(width);
    }
    // Without these two calls the compiler could drop the writes, since nothing reads the buffer.
    benchmark::DoNotOptimize(record.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * values.size()));
}
BENCHMARK_CAPTURE(BM_FieldText, N12_6, 12, 6)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FieldText, N11_3, 11, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FieldText, N10_6, 10, 6)->Unit(benchmark::kMillisecond);

void BM_ToCharsFixed(benchmark::State& state) {
  const int decimals = static_cast<int>(state.range(0));
  const std::vector<double>& values = table_values();
  std::vector<char> record(kRecordBytes);
  // Room asked for before each conversion, well above the need: 5000.000000 takes 11 characters.
  constexpr size_t kRoom = 40;
  for (auto _ : state) {
    size_t at = 0;
    for (double v : values) {
      if (at + kRoom > record.size()) at = 0;
      char* end = std::to_chars(record.data() + at, record.data() + at + kRoom, v,
                                std::chars_format::fixed, decimals)
                      .ptr;
      // Moves on by the length actually written, so these texts lie end to end without padding.
      at = static_cast<size_t>(end - record.data());
    }
    benchmark::DoNotOptimize(record.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * values.size()));
}
BENCHMARK(BM_ToCharsFixed)->Arg(6)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
