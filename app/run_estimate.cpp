#include "app/run_estimate.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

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

// The files of a complete run beside the per-title tables, sized from what is known before
// it. The edge lists (GraphML, Pajek, VOSviewer) are counted as if every pair of words
// co-occurred, the most they can hold.
constexpr std::uintmax_t kWordTableCells = 6 + 10;    // coocc.dbf, cosine.dbf, per cell
constexpr std::uintmax_t kRatioWordTableCells = 13 + 10;  // coocc2.dbf, cosine2.dbf
constexpr std::uintmax_t kDlCells = 4 + 10;           // coocc.dat, cosine.dat, per cell
constexpr std::uintmax_t kRatioDlCells = 8 + 10;      // coocc_oe.dat, cos_oe.dat
constexpr std::uintmax_t kEdge = 230 + 16 + 10 + 10;  // cosine.graphml (with p-values), .net, coocc.net, VOSviewer
constexpr std::uintmax_t kRatioEdge = 150 + 16 + 16;  // cos_oe.graphml, cos_oe.net, coocc_oe.net
constexpr std::uintmax_t kPerWord = 1300;  // words.dbf, word.ntx, the statistics, labels, map, page
constexpr std::uintmax_t kRatioPerWord = 300;   // cos_oe.svg
constexpr std::uintmax_t kFixed = 16 << 10;     // headers, the themes, the page's script
constexpr std::uintmax_t kDocumentRow = 64;  // documents.csv: a row's line, cluster and words
// matrix.mtx: an entry ("line word count") for each listed word of a title, taken as one
// for every 8 bytes of text.txt.
constexpr std::uintmax_t kTitleBytesPerWord = 8;
constexpr std::uintmax_t kMtxEntry = 12;
constexpr std::uintmax_t kMarginDivisor = 20;  // 5 % on top of the complete run

struct Lines {
  int64_t all = 0;
  int64_t non_blank = 0;
  int64_t bytes = 0;
};

// The lines of a file, read through `env`; the non-blank ones only when asked, since that
// takes a look at every byte rather than a count of line ends a block at a time. A file
// that cannot be read counts what was read of it: the run itself then shows the error.
Lines count_lines(StoreEnv& env, const std::filesystem::path& file, bool non_blank) {
  Lines lines;
  const int fd = env.open(file, O_RDONLY);
  if (fd < 0) return lines;
  std::vector<char> buffer(size_t{1} << 20);
  bool in_line = false, blank = true;
  for (;;) {
    const ssize_t got = env.read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    const auto n = static_cast<size_t>(got);
    lines.bytes += got;
    if (!non_blank) {
      lines.all += std::count(buffer.data(), buffer.data() + n, '\n');
      in_line = buffer[n - 1] != '\n';
      continue;
    }
    for (size_t i = 0; i < n; ++i) {
      const char c = buffer[i];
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
  env.close(fd);
  if (in_line) {
    ++lines.all;
    if (!blank) ++lines.non_blank;
  }
  return lines;
}

// The lines of a file that can be read ahead: a regular file, or the null device, which
// reads as empty. Any other (a pipe, a terminal) would give the look-ahead the lines the
// run needs, or never end: nullopt.
std::optional<Lines> lines_ahead(StoreEnv& env, const std::filesystem::path& file, bool non_blank) {
  struct stat st {}, null {};
  if (env.stat(kNoDirectory, file, &st, 0) != 0) return Lines{};
  if (S_ISREG(st.st_mode)) return count_lines(env, file, non_blank);
  if (S_ISCHR(st.st_mode) && env.stat(kNoDirectory, "/dev/null", &null, 0) == 0 && S_ISCHR(null.st_mode) &&
      st.st_rdev == null.st_rdev)
    return Lines{};
  return std::nullopt;
}

// The bytes of the files of a complete run that the per-title tables leave out.
std::uintmax_t other_files(const Lines& titles, int64_t words, bool routine) {
  const auto k = std::uintmax_t(std::max<int64_t>(words, 0));
  const auto n = std::uintmax_t(titles.all);
  const std::uintmax_t pairs = k * (k > 0 ? k - 1 : 0) / 2;
  std::uintmax_t bytes = kFixed + kPerWord * k + (kWordTableCells + kDlCells) * k * k + kEdge * pairs;
  if (routine) bytes += kRatioPerWord * k + (kRatioWordTableCells + kRatioDlCells) * k * k + kRatioEdge * pairs;
  const auto text = std::uintmax_t(titles.bytes);
  bytes += text + kDocumentRow * n;
  bytes += std::min(text / kTitleBytesPerWord, n * k) * kMtxEntry;
  return bytes;
}

}  // namespace

std::uintmax_t bytes_per_title(int64_t words, bool routine, bool keep_title_tables) {
  const auto k = std::uintmax_t(std::max<int64_t>(words, 0));
  // Without the per-title tables only the files a user keeps grow with the titles, with
  // the routine or without: matrix.mtx, documents.csv (a title line's copy with its
  // words), and the scratch file of the counts.
  if (!keep_title_tables) return kLeanFiles;
  std::uintmax_t bytes = kTitleRecord + kNormalisedRecord + kLineCopy;
  bytes += 2 * (1 + kMatrixCell * k);
  bytes += kContingencyTables * (1 + kContingencyCell * k + kContingencyMargin);
  bytes += kExportCell * k;
  if (routine) bytes += 2 * (1 + kRatioCell * k) + kRatioExportCell * k;
  return bytes;
}

RunEstimate estimate_run(StoreEnv& env, const std::filesystem::path& word_file,
                         const std::filesystem::path& title_file, bool routine,
                         bool keep_title_tables) {
  RunEstimate e;
  // A word list that cannot be read ahead is taken as full.
  const Lines titles = lines_ahead(env, title_file, false).value_or(Lines{});
  const std::optional<Lines> words = lines_ahead(env, word_file, true);
  e.titles = titles.all;
  e.words = words ? std::min(words->non_blank, kWordLimit) : kWordLimit;
  e.bytes = std::uintmax_t(e.titles) * bytes_per_title(e.words, routine, keep_title_tables);
  if (keep_title_tables) {
    e.bytes += other_files(titles, e.words, routine);
    e.bytes += e.bytes / kMarginDivisor;
  }
  return e;
}

void write_estimate(std::ostream& out, const RunEstimate& estimate) {
  out << "Titles: " << estimate.titles << "\nWords: " << estimate.words
      << "\nEstimated bytes written: " << estimate.bytes << '\n';
}

}  // namespace hl
