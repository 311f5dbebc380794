/*
 * Parses and checks the options of `hl map`, makes sure the directory holds the tables of a
 * finished run, and then hands the counts and options to write_map_files, which does the drawing.
 * The checks run from cheap to dear: first the option values, which need no file, then the
 * presence of the files, then the agreement of the tables, and last the periods against the
 * titles' years. Each failed check returns at once, so no map is written until all have passed.
 * Bad option values give the usage status, while missing or disagreeing tables give the failure
 * status.
 */
#include "maps/map_command.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "maps/map_files.h"
#include "maps/periods.h"
#include "maps/title_lines.h"
#include "maps/title_years.h"
#include "platform/store/catalogue.h"
#include "platform/base/batch_host.h"
#include "platform/store/table.h"
#include "similarity/word_rows.h"
#include "values/text.h"

namespace hl {

namespace {

// The defaults and limits are spelled out here a second time: run_map_command holds the defaults
// as strings and tests the limits itself, so a change there needs the same change in this text.
constexpr const char* kUsage =
    "Usage: hl map [OPTIONS]\n"
    "\n"
    "Makes the maps of a finished run again from its tables, without counting anew. Run it\n"
    "in the run's directory: it reads words.dbf, coocc.dbf, cosine.dbf and matrix.mtx, and\n"
    "text.txt where it stands there (the labels are then the words as the titles write\n"
    "them), and writes cosine.net, coocc.net, cosine.graphml, vosviewer_map.txt,\n"
    "vosviewer_network.txt, clusters.csv, themes.csv, cosine.svg, themes.svg and cosine.html.\n"
    "\n"
    "Options:\n"
    "  --normalization N     the link strength of c_ij, the co-occurrences of words i and j,\n"
    "                        and c_i, the frequency of word i: cosine (the run's own, the\n"
    "                        default), association (c_ij / (c_i c_j), times the sum of all\n"
    "                        frequencies), jaccard (c_ij / (c_i + c_j - c_ij)), inclusion\n"
    "                        (c_ij / min(c_i, c_j)) or equivalence (c_ij^2 / (c_i c_j))\n"
    "  --resolution R        above 1 more and smaller clusters, below 1 fewer (default 1)\n"
    "  --min-cluster-size S  smaller clusters join the cluster they are most linked with\n"
    "                        (default 1)\n"
    "  --links L             the strongest L links are drawn (default 1000); the network\n"
    "                        files keep every link\n"
    "  --links significant   of the strongest 1000, only the links whose p-value (the\n"
    "                        hypergeometric chance of at least as many titles holding\n"
    "                        both words, p_value in cosine.graphml) passes the false\n"
    "                        discovery rate of Benjamini and Hochberg\n"
    "  --fdr Q               that false discovery rate (default 0.01)\n"
    "  --periods Y1,Y2,...   the themes of each period from year Y1 to the next, in\n"
    "                        themes_by_period.csv, theme_evolution.csv (consecutive periods'\n"
    "                        themes linked by their inclusion, weighted inclusion and\n"
    "                        stability indices) and evolution.svg; needs the titles' years.\n"
    "                        The years must ascend and lie within the titles' years;\n"
    "                        titles before Y1 are in no period, and their count is told;\n"
    "                        at most 50 periods\n"
    "  --resamples B         the titles drawn again B times (default 100; 0 for none) and\n"
    "                        the words clustered again each time: each cluster's stability\n"
    "                        and each word's share of the samples that keep it with its\n"
    "                        cluster, in clusters.csv, themes.csv and the page\n"
    "  -h, --help            this text\n"
    "\n"
    "The SVG, the page and the GraphML file name the options that made them.\n"
    "Exit status: 0 when the maps are written, 1 on an error, 2 on bad usage.\n";

// Looked for in this order before any table is read; the first one missing is the one named in the
// error.
constexpr std::string_view kNeeded[] = {catalogue::kWords, catalogue::kCooccurrences, catalogue::kCosines,
                                        catalogue::kCounts};

// Used in both the check and its message, so the two agree. The bound also shuts out infinity,
// which std::stod accepts as a number.
constexpr int kMostResolution = 1'000'000;

// Why the tables are not those of a finished run, or "". The run's files hold no mark of
// its end, so their agreement says it: every word of words.dbf a row of the cosine and
// co-occurrence tables and a column of matrix.mtx, and none in no title, since the run
// stops at such a word (the zero-column stop, status 3) before its tables are whole.
std::string unfinished_run(Store& store, const OccurrenceList& counts) {
  const std::vector<WordRow> words = read_word_rows(store);
  const auto k = static_cast<int64_t>(words.size());
  // Compared first, because the loop at the end takes column w of the matrix to be row w of
  // words.dbf.
  if (counts.words() != k)
    return "matrix.mtx has " + std::to_string(counts.words()) + " words, words.dbf " + std::to_string(k);
  for (std::string_view name : {catalogue::kCosines, catalogue::kCooccurrences}) {
    TableHandle table = store.open(name);
    // A table that does not open counts as 0 rows, so it is told as a mismatch with the words
    // rather than as an error of its own.
    const int64_t rows = table ? table->row_count() : 0;
    table.close();
    if (rows != k)
      return std::string(name) + " has " + std::to_string(rows) + " rows for the " + std::to_string(k) +
             " words of words.dbf";
  }
  // The size is tested before the sum is read, so a word past the end of the sums is treated as
  // one that occurs in no title.
  for (size_t w = 0; w < words.size(); ++w)
    if (w >= counts.column_sums().size() || counts.column_sums()[w] == 0)
      return std::string(trim(words[w].word)) + " (" + std::string(trim(words[w].varname)) + ") occurs in no title: the run " +
             "stopped there; run it again without that word";
  return "";
}

// Returns the status so that a caller can report and leave in one statement.
int usage_error(const CommandContext& context, const std::string& message) {
  context.err << message << "\n" << "Try 'hl map --help'.\n";
  return kCommandUsage;
}

}  // namespace

const char* map_command_usage() { return kUsage; }

int run_map_command(std::span<const char* const> arguments, const CommandContext& context) {
  // No argument holds a NUL: --periods not given. Given, even empty, it must be years.
  const std::string no_periods(1, '\0');
  // Values stay text until checked, so each error can quote what was typed, and the defaults pass
  // through the same checks as given values.
  std::string normalization = "cosine", resolution = "1", min_size = "1", links = "1000",
              periods = no_periods, resamples = "100", fdr = "0.01";
  OptionParser parser("hl map");
  parser.value("--normalization", &normalization);
  parser.value("--resolution", &resolution);
  parser.value("--min-cluster-size", &min_size);
  parser.value("--links", &links);
  parser.value("--periods", &periods);
  parser.value("--resamples", &resamples);
  parser.value("--fdr", &fdr);
  std::vector<std::string> operands;
  if (!parser.parse(arguments, &operands)) return usage_error(context, parser.error());
  // Asked after parsing but before any value is checked: with --help, a bad value of another
  // option is not reported.
  if (parser.help()) {
    context.out << kUsage;
    return kCommandOk;
  }
  if (!operands.empty()) return usage_error(context, "hl map: unexpected argument '" + operands[0] + "'");

  MapOptions options;
  if (auto n = normalization_named(normalization)) options.normalization = *n;
  else return usage_error(context, "hl map: unknown normalization '" + normalization + "'");
  try {
    size_t used = 0;
    // std::stod stops at the first character it cannot use: "1.5x" gives 1.5 with used 3 of 4, and
    // is refused for the rest. The test is written as !(x > 0) so that NaN, which compares false
    // with everything, is refused too. What std::stod throws and the throw here end in the same
    // message.
    options.clusters.resolution = std::stod(resolution, &used);
    if (used != resolution.size() || !(options.clusters.resolution > 0) ||
        options.clusters.resolution > kMostResolution)
      throw std::invalid_argument(resolution);
  } catch (const std::exception&) {
    return usage_error(context, "hl map: the resolution must be a number above 0 and at most " +
                                    std::to_string(kMostResolution) + ", not '" +
                                    resolution + "'");
  }
  // Shared by the three counts below; each is copied out right after its own check, and the bounds
  // given to parse_count make the casts lossless.
  long long value = 0;
  if (!parse_count(min_size, 1, 1024, &value))
    return usage_error(context, "hl map: the minimum cluster size must be 1 to 1024, not '" + min_size + "'");
  options.clusters.min_cluster_size = static_cast<int>(value);
  // With the word 'significant' options.links keeps the default of MapOptions, so that many of the
  // strongest links are the ones to choose from.
  if (links == "significant") options.significant_links = true;
  else if (!parse_count(links, 0, 1'000'000'000, &value))
    return usage_error(context, "hl map: the links must be a count or 'significant', not '" + links + "'");
  else options.links = static_cast<size_t>(value);
  try {
    size_t used = 0;
    options.fdr = std::stod(fdr, &used);
    // Both ends are excluded, and NaN fails the first comparison.
    if (used != fdr.size() || !(options.fdr > 0) || !(options.fdr < 1)) throw std::invalid_argument(fdr);
  } catch (const std::exception&) {
    return usage_error(context, "hl map: the false discovery rate must be above 0 and below 1, not '" + fdr + "'");
  }
  if (!parse_count(resamples, 0, 10000, &value))
    return usage_error(context, "hl map: the resamples must be 0 to 10000, not '" + resamples + "'");
  options.resamples = static_cast<int>(value);
  if (periods != no_periods) {
    // One more than the commas: 2000,2005,2010 has two commas and three periods. Counted before
    // parsing so that too long a list gets its own message with the number given.
    const auto count = static_cast<size_t>(std::count(periods.begin(), periods.end(), ',')) + 1;
    if (count > kMostPeriods)
      return usage_error(context, "hl map: at most " + std::to_string(kMostPeriods) + " periods, not " +
                                      std::to_string(count));
    if (!parse_periods(periods, &options.periods))
      return usage_error(context, "hl map: the periods must be ascending years such as 2000,2005,2010, not '" +
                                      periods + "'");
  }

  std::string periods_note;
  BatchHost host("hl map", context.err);
  try {
    Store store(context.dir, host);
    store.hold_directory();
    store.open_for_reading_only();  // the run's tables are read as they are, never repaired
    // Before the first read: a run at work in the directory has no files to map yet.
    store.claim_directory(catalogue::kWords, true);
    // All are checked before the first is read, so a wrong directory is told by the name of a file
    // and not by a failed read.
    for (std::string_view file : kNeeded) {
      if (!store.file_exists(file)) {
        context.err << "hl map: " << file << " is missing: run hl map in the directory of a "
                    << "finished run\n";
        return kCommandFailed;
      }
    }
    // The years are required only when periods are asked for; without --periods the maps are made
    // from the tables alone.
    if (!options.periods.empty() && !(!titles_file(store).empty() &&
                                      (store.file_exists(catalogue::kRecordsCsv) || store.file_exists(catalogue::kYearsText)))) {
      context.err << "hl map: --periods needs text.txt and the titles' years: records.csv of hl import, "
                  << "or years.txt (one year a line)\n";
      return kCommandFailed;
    }
    std::string problem;
    const std::unique_ptr<OccurrenceList> counts =
        OccurrenceList::read_matrix_market(store, catalogue::kCounts, &problem);
    // A null result is the sign of failure, and problem then holds the text to show.
    if (counts == nullptr) {
      context.err << "hl map: " << problem << "\n";
      return kCommandFailed;
    }
    if (const std::string why = unfinished_run(store, *counts); !why.empty()) {
      context.err << "hl map: the run did not finish: " << why << "\n";
      return kCommandFailed;
    }
    // Years are matched to titles by position, title line n taking entry n - 1, so one line left
    // out of years.txt would shift the year of every later title. This is checked without
    // --periods as well, since other map files use the years too. Where records.csv stands,
    // years.txt is not compared.
    if (!store.file_exists(catalogue::kRecordsCsv) && store.file_exists(catalogue::kYearsText)) {
      const size_t years = read_title_years(store).size();
      if (static_cast<int64_t>(years) != counts->lines()) {
        context.err << "hl map: years.txt has " << years << " lines and text.txt " << counts->lines()
                    << ": it must give one year a line, line for line\n";
        return kCommandFailed;
      }
    }
    if (!options.periods.empty()) {
      const std::vector<int> years = read_title_years(store);
      // Year 0 marks a title without a known year and is skipped; first stays 0 until a year is
      // found. Years 0, 2003, 1999, 2010 give first 1999 and last 2010.
      int first = 0, last = 0;
      int64_t before = 0;
      for (int y : years)
        if (y != 0) first = first == 0 ? y : std::min(first, y), last = std::max(last, y);
      for (int y : years) before += y != 0 && y < options.periods.front();
      // The ends are enough, as the starts ascend. For titles of 1998 to 2012, the periods
      // 2000,2005 pass, while a start of 1990 or 2013 is refused. If no title has a year, both
      // bounds are 0 and any later start is refused.
      if (options.periods.front() < first || options.periods.back() > last)
        return usage_error(context, "hl map: the periods must start within the titles' years, " +
                                        std::to_string(first) + " to " + std::to_string(last) + ", not '" + periods + "'");
      // Titles before the first period are in none: said, not dropped in silence.
      if (before > 0) {
        // The range ends the year before the first period: titles from 1998 and periods from 2000
        // give "1998 to 1999". The note is told here, before the long work, and again in the
        // closing line.
        periods_note = std::to_string(before) + " titles of " + std::to_string(first) + " to " +
                       std::to_string(options.periods.front() - 1) + " are before the first period and in none";
        context.err << "hl map: " << periods_note << "\n";
      }
    }
    // Passes on the very counts checked above, so the matrix is not read a second time.
    write_map_files(store, map_files_of(catalogue::kCosineRun), *counts, options);
  } catch (const RunQuit&) {
    return kCommandFailed;
  }
  // Goes to err like the other messages; out carries the help text only.
  context.err << "hl map: maps written (" << map_options_text(options, options.resamples > 0) << ")";
  if (!periods_note.empty()) context.err << "; " << periods_note;
  context.err << "\n";
  return kCommandOk;
}

}  // namespace hl
