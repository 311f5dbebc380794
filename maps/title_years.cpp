/*
 * Finds the year of each title line and summarises, per word, the years of the titles holding it.
 * The years come from the records table if the store has one, otherwise from a plain list with one
 * year per line; 0 means unknown throughout. YearCounts takes its range from those years and keeps
 * one flat table of counts, a row per word and a column per year. Calls to add fill the table, and
 * summary then derives the mean and quartiles from it.
 */
#include "maps/title_years.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "maps/title_lines.h"
#include "platform/store/catalogue.h"

namespace hl {

namespace {

constexpr int kFirstYear = 1000, kLastYear = 2999;
constexpr size_t kRecordBytes = size_t{1} << 20;  // a line of records.csv, title included

// Strips spaces and quotes at both ends, then accepts the text only if all of it is a number in
// range: " 1998" gives 1998, while "1998a" and "98" give 0.
int year_of(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '"')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '"')) text.remove_suffix(1);
  int year = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), year);
  if (ec != std::errc() || end != text.data() + text.size() || year < kFirstYear || year > kLastYear) return 0;
  return year;
}

// The fields of one CSV record that is one line (records.csv quotes its cells; a quoted
// line end would continue the record, which the caller joins).
std::vector<std::string> csv_fields(std::string_view line) {
  // Starts with one field, so an empty line gives one empty field and n commas outside quotes give
  // n + 1.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // Inside quotes a doubled quote stands for one, and a comma is plain text: "a ""b"", c",5
      // gives the two fields a "b", c and 5.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') fields.back() += '"', ++i;
      else if (c == '"') quoted = false;
      else fields.back() += c;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// Whether a record continues past this line: an odd number of quotes leaves one open.
bool open_quote(std::string_view text) { return std::count(text.begin(), text.end(), '"') % 2 == 1; }

std::vector<int> years_from_records(Store& store) {
  // Every line of text.txt comes from a record, so a line past the count of records names
  // no title. The years are sized only once that count is known, never by a line number.
  std::vector<std::pair<int64_t, int>> found;  // (line, year)
  int64_t records = 0;
  int line_column = -1, year_column = -1;
  std::string record;
  bool header = true;
  for_each_line(store, catalogue::kRecordsCsv, [&](int64_t, std::string_view line) {
    record.append(line);
    if (open_quote(record)) {
      // for_each_line removed the line end; inside a quoted cell it is part of the text, so it is
      // put back before the next line is joined.
      record += '\n';
      return;
    }
    const std::vector<std::string> fields = csv_fields(record);
    record.clear();
    if (header) {
      header = false;
      for (size_t i = 0; i < fields.size(); ++i) {
        // Columns are found by name, so their order in the file doesn't matter.
        if (fields[i] == "line") line_column = static_cast<int>(i);
        if (fields[i] == "year") year_column = static_cast<int>(i);
      }
      return;
    }
    // Counted before the checks below, so a record without a usable line number still raises the
    // limit on line numbers.
    ++records;
    if (line_column < 0 || year_column < 0) return;
    const auto l = static_cast<size_t>(line_column), y = static_cast<size_t>(year_column);
    if (std::max(l, y) >= fields.size()) return;
    int64_t number = 0;
    const std::string& text = fields[l];
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec != std::errc() || number < 1) return;
    found.emplace_back(number, year_of(fields[y]));
  }, kRecordBytes);
  int64_t lines = 0;
  for (const auto& [line, year] : found)
    if (line <= records) lines = std::max(lines, line);
  // Lines that no record names keep 0. If two records name the same line, the later one wins.
  std::vector<int> years(static_cast<size_t>(lines), 0);
  for (const auto& [line, year] : found)
    if (line <= lines) years[static_cast<size_t>(line - 1)] = year;
  return years;
}

}  // namespace

// The records table takes precedence when both files exist; with neither, the result is empty.
// Entry i belongs to line i + 1.
std::vector<int> read_title_years(Store& store) {
  if (store.file_exists(catalogue::kRecordsCsv)) return years_from_records(store);
  std::vector<int> years;
  if (store.file_exists(catalogue::kYearsText))
    for_each_line(store, catalogue::kYearsText, [&](int64_t, std::string_view line) { years.push_back(year_of(line)); });
  return years;
}

YearCounts::YearCounts(size_t words, const std::vector<int>& years) {
  // high below low marks that no known year has been seen yet. If that lasts, the span is 0 and
  // the table stays empty.
  int low = 0, high = -1;
  for (int y : years) {
    if (y == 0) continue;
    if (high < low) low = high = y;
    low = std::min(low, y), high = std::max(high, y);
  }
  first_ = low;
  span_ = high >= low ? high - low + 1 : 0;
  counts_.assign(words * static_cast<size_t>(span_), 0);
}

void YearCounts::add(size_t w, int year) {
  // Drops unknown years and those outside the range; with a span of 0 this rejects every year, so
  // the empty table isn't touched. `w` is not checked and must be below the word count given to
  // the constructor.
  if (year < first_ || year >= first_ + span_) return;
  ++counts_[w * static_cast<size_t>(span_) + static_cast<size_t>(year - first_)];
}

std::vector<WordYears> YearCounts::summary() const {
  // With no known year the word count can't be recovered from the table, so the result is empty
  // rather than one entry per word, and callers must check its size.
  const size_t words = span_ > 0 ? counts_.size() / static_cast<size_t>(span_) : 0;
  std::vector<WordYears> out(words);
  for (size_t w = 0; w < words; ++w) {
    const uint32_t* c = &counts_[w * static_cast<size_t>(span_)];
    WordYears& y = out[w];
    double sum = 0;
    for (int i = 0; i < span_; ++i) y.titles += c[i], sum += double(c[i]) * (first_ + i);
    if (y.titles == 0) continue;
    y.mean = sum / double(y.titles);
    // The k-th smallest year (from 0).
    const auto nth = [&](int64_t k) {
      // Walks up the years adding counts until more than k titles are covered, which avoids
      // building a sorted list.
      int64_t seen = 0;
      for (int i = 0; i < span_; ++i)
        if ((seen += c[i]) > k) return double(first_ + i);
      return double(first_ + span_ - 1);
    };
    const auto quantile = [&](double p) {
      // Interpolates between neighbouring ranks. For 2000, 2001, 2005 and 2010 at p = 0.25, h is
      // 0.75, so the result lies 0.75 of the way from 2000 to 2001: 2000.75. At the last rank
      // there is no neighbour above, and its year is taken as it is.
      const double h = double(y.titles - 1) * p;
      const auto lo = static_cast<int64_t>(std::floor(h));
      const double below = nth(lo);
      return lo + 1 < y.titles ? below + (h - double(lo)) * (nth(lo + 1) - below) : below;
    };
    y.q1 = quantile(0.25), y.median = quantile(0.5), y.q3 = quantile(0.75);
  }
  return out;
}

}  // namespace hl
