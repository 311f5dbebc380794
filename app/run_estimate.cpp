#include "app/run_estimate.h"

#include <algorithm>
#include <array>
#include <vector>
#include <fstream>

namespace hl {

namespace {

constexpr int64_t kWordLimit = 1024;

// Record lengths, in bytes, of the tables with one row per title: the deletion flag, then
// the fields. A title table holds the line in character fields.
constexpr std::uintmax_t kTitleRecord = 1000;      // hl.dbf
constexpr std::uintmax_t kNormalisedRecord = 1015; // title.dbf
constexpr std::uintmax_t kMatrixCell = 7;          // matrix.dbf and its copy matrix2.dbf
constexpr std::uintmax_t kContingencyCell = 12;    // chisq, expected, obs_exp, tfidf.dbf
constexpr std::uintmax_t kContingencyMargin = 8;
constexpr std::uintmax_t kContingencyTables = 4;
constexpr std::uintmax_t kRatioCell = 11;          // obsexp.dbf and its copy obsexp2.dbf
constexpr std::uintmax_t kExportCell = 2;          // matrix.txt: most cells are "0" and a tab
constexpr std::uintmax_t kRatioExportCell = 6;     // obsexp.txt
constexpr std::uintmax_t kLineCopy = 80;           // t.txt, a title line's copy
constexpr std::uintmax_t kLeanFiles = 2 * kLineCopy + 48;  // documents.csv, matrix.mtx, the counts' scratch

struct Lines {
  int64_t all = 0;
  int64_t non_blank = 0;
};

// The lines of a file, counted a block at a time.
int64_t count_all_lines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> buffer(size_t{1} << 20);
  int64_t lines = 0;
  char last = '\n';
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto n = static_cast<size_t>(in.gcount());
    if (n == 0) break;
    lines += std::count(buffer.data(), buffer.data() + n, '\n');
    last = buffer[n - 1];
  }
  return lines + (last != '\n');
}

Lines count_lines(const std::filesystem::path& file) {
  Lines lines;
  std::ifstream in(file, std::ios::binary);
  std::array<char, 1 << 16> buffer{};
  bool in_line = false, blank = true;
  while (in) {
    in.read(buffer.data(), buffer.size());
    const std::streamsize n = in.gcount();
    for (std::streamsize i = 0; i < n; ++i) {
      const char c = buffer[size_t(i)];
      if (c == '\n') {
        ++lines.all;
        if (!blank) ++lines.non_blank;
        in_line = false;
        blank = true;
      } else {
        in_line = true;
        if (c != ' ' && c != '\r' && c != '\t') blank = false;
      }
    }
  }
  if (in_line) {
    ++lines.all;
    if (!blank) ++lines.non_blank;
  }
  return lines;
}

}  // namespace

std::uintmax_t bytes_per_title(int64_t words, bool routine, bool keep_title_tables) {
  const auto k = std::uintmax_t(std::max<int64_t>(words, 0));
  // Without the per-title tables and the routine only the files a user keeps grow with
  // the titles: matrix.mtx, documents.csv (a title line's copy with its words), and the
  // scratch file of the counts.
  if (!keep_title_tables && !routine) return kLeanFiles;
  if (!keep_title_tables) {
    // matrix.dbf and matrix2.dbf stay to the end; beside them matrix.txt in the cosine
    // pass, and with the routine expected.dbf, then obsexp.dbf, obsexp2.dbf and obsexp.txt.
    const std::uintmax_t matrices = 2 * (1 + kMatrixCell * k);
    const std::uintmax_t expected = 1 + kContingencyCell * k + kContingencyMargin;
    const std::uintmax_t ratios = 2 * (1 + kRatioCell * k) + kRatioExportCell * k;
    return matrices + std::max(kExportCell * k, routine ? std::max(expected, ratios) : 0);
  }
  std::uintmax_t bytes = kTitleRecord + kNormalisedRecord + kLineCopy;
  bytes += 2 * (1 + kMatrixCell * k);
  bytes += kContingencyTables * (1 + kContingencyCell * k + kContingencyMargin);
  bytes += kExportCell * k;
  if (routine) bytes += 2 * (1 + kRatioCell * k) + kRatioExportCell * k;
  return bytes;
}

RunEstimate estimate_run(const std::filesystem::path& word_file,
                         const std::filesystem::path& title_file, bool routine,
                         bool keep_title_tables) {
  RunEstimate e;
  // Only a regular file is read ahead; for any other the list is taken as full.
  std::error_code ec;
  const auto regular = [&](const std::filesystem::path& p) {
    return std::filesystem::is_regular_file(p, ec);
  };
  e.titles = regular(title_file) ? count_all_lines(title_file) : 0;
  e.words = regular(word_file) ? std::min(count_lines(word_file).non_blank, kWordLimit) : kWordLimit;
  e.bytes = std::uintmax_t(e.titles) * bytes_per_title(e.words, routine, keep_title_tables);
  return e;
}

void write_estimate(std::ostream& out, const RunEstimate& estimate) {
  out << "Titles: " << estimate.titles << "\nWords: " << estimate.words
      << "\nEstimated bytes written: " << estimate.bytes << '\n';
}

}  // namespace hl
