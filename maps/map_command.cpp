#include "maps/map_command.h"

#include <memory>
#include <string>
#include <vector>

#include "maps/map_files.h"
#include "maps/periods.h"
#include "maps/title_lines.h"
#include "platform/store/catalogue.h"
#include "platform/base/batch_host.h"
#include "platform/store/table.h"

namespace hl {

namespace {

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
    "  --periods Y1,Y2,...   the themes of each period from year Y1 to the next, in\n"
    "                        themes_by_period.csv, theme_evolution.csv (consecutive periods'\n"
    "                        themes linked by their inclusion, weighted inclusion and\n"
    "                        stability indices) and evolution.svg; needs the titles' years\n"
    "  -h, --help            this text\n"
    "\n"
    "The SVG, the page and the GraphML file name the options that made them.\n"
    "Exit status: 0 when the maps are written, 1 on an error, 2 on bad usage.\n";

constexpr std::string_view kNeeded[] = {catalogue::kWords, catalogue::kCooccurrences, catalogue::kCosines,
                                        catalogue::kCounts};

int usage_error(const CommandContext& context, const std::string& message) {
  context.err << message << "\n" << "Try 'hl map --help'.\n";
  return kCommandUsage;
}

}  // namespace

const char* map_command_usage() { return kUsage; }

int run_map_command(std::span<const char* const> arguments, const CommandContext& context) {
  std::string normalization = "cosine", resolution = "1", min_size = "1", links = "1000", periods;
  OptionParser parser("hl map");
  parser.value("--normalization", &normalization);
  parser.value("--resolution", &resolution);
  parser.value("--min-cluster-size", &min_size);
  parser.value("--links", &links);
  parser.value("--periods", &periods);
  std::vector<std::string> operands;
  if (!parser.parse(arguments, &operands)) return usage_error(context, parser.error());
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
    options.clusters.resolution = std::stod(resolution, &used);
    if (used != resolution.size() || !(options.clusters.resolution > 0) ||
        options.clusters.resolution > 1e6)
      throw std::invalid_argument(resolution);
  } catch (const std::exception&) {
    return usage_error(context, "hl map: the resolution must be a number above 0, not '" + resolution + "'");
  }
  long long value = 0;
  if (!parse_count(min_size, 1, 1024, &value))
    return usage_error(context, "hl map: the minimum cluster size must be 1 to 1024, not '" + min_size + "'");
  options.clusters.min_cluster_size = static_cast<int>(value);
  if (!parse_count(links, 0, 1'000'000'000, &value))
    return usage_error(context, "hl map: the links must be a count, not '" + links + "'");
  options.links = static_cast<size_t>(value);
  if (!periods.empty() && !parse_periods(periods, &options.periods))
    return usage_error(context, "hl map: the periods must be ascending years such as 2000,2005,2010, not '" + periods + "'");

  BatchHost host("hl map", context.err);
  try {
    Store store(context.dir, host);
    store.hold_directory();
    for (std::string_view file : kNeeded) {
      if (!store.file_exists(file)) {
        context.err << "hl map: " << file << " is missing: run hl map in the directory of a "
                    << "finished run\n";
        return kCommandFailed;
      }
    }
    if (!options.periods.empty() && !(!titles_file(store).empty() &&
                                      (store.file_exists(catalogue::kRecordsCsv) || store.file_exists(catalogue::kYearsText)))) {
      context.err << "hl map: --periods needs text.txt and the titles' years: records.csv of hl import, "
                  << "or years.txt (one year a line)\n";
      return kCommandFailed;
    }
    std::string problem;
    const std::unique_ptr<OccurrenceList> counts =
        OccurrenceList::read_matrix_market(store, catalogue::kCounts, &problem);
    if (counts == nullptr) {
      context.err << "hl map: " << problem << "\n";
      return kCommandFailed;
    }
    write_map_files(store, map_files_of(catalogue::kCosineRun), *counts, options);
  } catch (const RunQuit&) {
    return kCommandFailed;
  }
  context.err << "hl map: maps written (" << map_options_text(options) << ")\n";
  return kCommandOk;
}

}  // namespace hl
