#include "maps/map_files.h"

#include <exception>
#include <algorithm>
#include <future>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "maps/bursts.h"
#include "maps/clusters.h"
#include "maps/layout.h"
#include "maps/map_drawing.h"
#include "maps/map_markup.h"
#include "maps/map_scene.h"
#include "maps/map_writers.h"
#include "maps/themes.h"
#include "maps/periods.h"
#include "maps/stability.h"
#include "maps/title_lines.h"
#include "maps/title_years.h"
#include "maps/word_network.h"
#include "platform/base/trace.h"
#include "platform/store/catalogue.h"
#include "similarity/row_cells.h"

namespace hl {

namespace {

// The Pajek and VOSviewer network files: every link of the run's own cosines.
void write_network_files(Store& store, const MapFiles& files, const WordNetwork& network) {
  if (!files.cosine_net.empty()) write_pajek_edges(store, files.cosine_net, network, PairValue::kCosine);
  if (!files.coocc_net.empty()) write_pajek_edges(store, files.coocc_net, network, PairValue::kCoocc);
  if (!files.vosviewer_network.empty()) write_vosviewer_network(store, files.vosviewer_network, network);
}

// What the titles tell: the words as they write them, and the years of the titles holding
// each word.
struct TitleFacts {
  std::vector<std::string> labels;
  std::vector<int> line_years;
  std::vector<WordYears> years;
};

TitleFacts read_title_facts(Store& store, const WordNetwork& network, const OccurrenceList& counts) {
  TitleFacts facts;
  if (network.size() == 0) return facts;
  facts.labels = counts.labels;
  facts.labels.resize(network.size());
  facts.line_years = read_title_years(store);
  if (facts.line_years.empty()) return facts;
  YearCounts years(network.size(), facts.line_years);
  OccurrenceList::Reader reader = counts.read();
  for (ListedTitle t; reader.next(t);) {
    const auto at = static_cast<size_t>(t.line - 1);
    if (at >= facts.line_years.size() || facts.line_years[at] == 0) continue;
    for (const Occurrence& o : t.words)
      if (o.word < network.size()) years.add(o.word, facts.line_years[at]);
  }
  facts.years = years.summary();
  return facts;
}

// The frequencies of the words: their sums in the counts.
std::vector<double> count_frequencies(const OccurrenceList& counts, size_t k) {
  std::vector<double> frequency(k, 0.0);
  for (size_t w = 0; w < k && w < counts.column_sums().size(); ++w)
    frequency[w] = static_cast<double>(counts.column_sums()[w]);
  return frequency;
}

}  // namespace

MapFiles map_files_of(const catalogue::PassRun& run) {
  MapFiles f;
  f.cosine_table = run.cosines;
  f.coocc_table = run.cooccurrences;
  f.frequency_table = catalogue::kMatrix;
  f.cosine_net = run.cosine_net;
  f.coocc_net = run.cooccurrence_net;
  f.graphml = run.graphml;
  f.vosviewer_map = run.vosviewer_map;
  f.vosviewer_network = run.vosviewer_network;
  f.clusters_csv = run.clusters_csv;
  f.themes_csv = run.themes_csv;
  f.map_svg = run.map_svg;
  f.themes_svg = run.themes_svg;
  f.map_html = run.map_html;
  f.documents_csv = run.documents_csv;
  f.terms_by_year_csv = run.terms_by_year_csv;
  f.years_svg = run.years_svg;
  f.bursts_csv = run.bursts_csv;
  f.bursts_svg = run.bursts_svg;
  f.from_counts = run.data_table == catalogue::kMatrix;
  if (f.from_counts) {
    f.correspondence_csv = catalogue::kCorrespondenceCsv;
    f.correspondence_svg = catalogue::kCorrespondenceSvg;
  }
  return f;
}

void write_map_files(Store& store, const MapFiles& files, const OccurrenceList& counts,
                     const MapOptions& options) {
  HL_ROUTINE("MAPS");
  WordNetwork loaded = load_words_and_cosines(store, files.cosine_table);
  // The samples of the titles for the clusters' stability are clustered on the other cores
  // from here on: they need the counts only, and are matched with the clusters at the end.
  // They draw titles at random, so only they hold a copy of the counts; all else reads the
  // counts in order, and the memory stays the same however many titles there are.
  const bool resampling = files.from_counts && options.resamples > 0 && counts.entries() > 0;
  const TitleCounts flat =
      resampling ? flatten_counts(counts, static_cast<int>(loaded.size())) : TitleCounts{};
  std::future<std::vector<Clustering>> samples;
  if (resampling)
    samples = std::async(std::launch::async, [&flat, &options] {
      return cluster_samples(flat, options, std::max(1u, std::thread::hardware_concurrency()));
    });
  // The correspondence analysis on its own thread where the counts are in memory (a
  // spilled list is read back through the store, on this thread, when it is written).
  const bool corresponds = files.from_counts && counts.entries() > 0 &&
                           !(files.correspondence_csv.empty() && files.correspondence_svg.empty());
  std::future<Correspondence> corresponding;
  if (corresponds)
    corresponding = std::async(counts.spilled() ? std::launch::deferred : std::launch::async,
                               [&counts] { return correspond(counts); });
  const bool own_cosines = options.normalization == Normalization::kCosine;
  // Another normalisation needs the co-occurrences and frequencies before the clusters:
  // the files of the run's own cosines go out first, then the strengths take their place.
  std::vector<double> run_cosines;
  if (!own_cosines) {
    load_cooccurrences(store, files.coocc_table, loaded);
    loaded.frequency = count_frequencies(counts, loaded.size());
    write_network_files(store, files, loaded);
    run_cosines = loaded.cosine;
    loaded.cosine = normalized_strengths(loaded, options.normalization);
  }
  // The clusters and the layout need the words and the link strengths only, and no file:
  // they are worked out on a second thread while this one reads the other tables and
  // writes the files that need no layout. The store and the host stay with this thread.
  // The second thread reads `strengths`, which nobody changes until it is joined; this
  // thread adds the co-occurrences and frequencies to a copy of its own.
  const WordNetwork strengths = std::move(loaded);
  // The links' p-values need the counts and which pairs are linked, nothing else: on their
  // own thread where the counts are in memory, else on this one when they are written.
  std::future<LinkTests> link_tests;
  if (files.from_counts)
    link_tests = std::async(counts.spilled() ? std::launch::deferred : std::launch::async,
                            [&counts, &strengths, fdr = options.fdr] { return test_links(counts, strengths, fdr); });
  std::promise<Clustering> clusters_found;
  std::future<Clustering> clusters = clusters_found.get_future();
  std::future<std::vector<MapPoint>> placing =
      std::async(std::launch::async, [&network = strengths, &clusters_found, &options] {
        Clustering clustering;
        try {
          clustering = find_clusters(network, options.clusters);
        } catch (...) {
          clusters_found.set_exception(std::current_exception());
          throw;
        }
        clusters_found.set_value(clustering);
        return layout_map(network, clustering);
      });
  WordNetwork network = strengths;
  if (own_cosines) {
    load_cooccurrences(store, files.coocc_table, network);
    network.frequency = count_frequencies(counts, network.size());
    write_network_files(store, files, network);
  }
  TitleFacts titles = read_title_facts(store, network, counts);
  const std::string_view title_file = titles_file(store);
  // Without the titles beside the tables the labels are the stored words.
  if (title_file.empty()) titles.labels.clear();
  const std::vector<std::string>& labels = titles.labels;
  const std::vector<WordYears>* years = titles.years.empty() ? nullptr : &titles.years;
  const Clustering clustering = clusters.get();
  const std::vector<Theme> themes = describe_themes(network, clustering);
  const std::vector<MapPoint> no_points;
  const std::vector<double>* run = own_cosines ? nullptr : &run_cosines;
  const MapPicture unplaced{network, clustering, themes, no_points, &labels, &options, run, years};
  if (!files.themes_svg.empty()) write_themes_svg(store, files.themes_svg, unplaced);
  const std::vector<MapPoint> points = placing.get();
  // documents.csv before the scene: the page shows each cluster's typical titles.
  std::vector<std::vector<std::string>> typical;
  if (!title_file.empty() && !files.documents_csv.empty())
    typical = write_documents_csv(store, files.documents_csv, unplaced, counts, title_file, titles.line_years);
  const LinkTests tests = link_tests.valid() ? link_tests.get() : LinkTests{};
  const ClusterStability stability = samples.valid() ? match_samples(clustering, samples.get()) : ClusterStability{};
  const MapPicture map{network, clustering, themes, points, &labels, &options, run, years,
                       typical.empty() ? nullptr : &typical,
                       stability.resamples > 0 ? &stability : nullptr,
                       files.from_counts ? &tests : nullptr};
  if (!files.clusters_csv.empty()) write_clusters_csv(store, files.clusters_csv, map);
  if (!files.themes_csv.empty()) write_themes_csv(store, files.themes_csv, map);
  if (years != nullptr && !files.terms_by_year_csv.empty())
    write_terms_by_year_csv(store, files.terms_by_year_csv, map);
  if (years != nullptr && !(files.bursts_csv.empty() && files.bursts_svg.empty())) {
    const WordBursts bursts = find_word_bursts(counts, titles.line_years, network.size());
    if (!files.bursts_csv.empty()) write_bursts_csv(store, files.bursts_csv, map, bursts);
    if (!files.bursts_svg.empty()) write_bursts_svg(store, files.bursts_svg, map, bursts);
  }
  if (!options.periods.empty() && years != nullptr) {
    const std::vector<Period> periods = find_periods(network, counts, titles.line_years, options);
    write_period_files(store, map, periods, link_periods(periods));
  }

  if (corresponding.valid()) {
    const Correspondence ca = corresponding.get();
    if (!files.correspondence_csv.empty()) write_correspondence_csv(store, files.correspondence_csv, map, ca);
    if (!files.correspondence_svg.empty()) write_correspondence_svg(store, files.correspondence_svg, map, ca);
  }

  // The scene of the word map is placed on the second thread while the other files go out.
  std::future<MapScene> scene;
  if (!files.map_svg.empty() || !files.map_html.empty())
    scene = std::async(std::launch::async, [&map] {
      MapScene drawn = build_map_scene(map);
      drawn.edges_markup = edges_markup(drawn);
      return drawn;
    });
  if (!files.graphml.empty()) write_graphml(store, files.graphml, map);
  if (!files.vosviewer_map.empty()) write_vosviewer_map(store, files.vosviewer_map, map);
  if (scene.valid()) {
    const MapScene drawn = scene.get();
    if (!files.map_svg.empty()) write_map_svg(store, files.map_svg, map, drawn);
    if (years != nullptr && !files.years_svg.empty()) write_years_svg(store, files.years_svg, map, drawn);
    if (!files.map_html.empty()) write_map_html(store, files.map_html, map, drawn);
  }
}

OccurrenceList counts_of_table(Store& store, const std::string& table) {
  TableHandle data = store.open(table);
  if (!data) return OccurrenceList(store, 0);
  const RowCells cells(*data);
  OccurrenceList counts(store, std::min(cells.field_count(), OccurrenceList::kMostWords));
  std::vector<NonzeroCell> found;
  std::vector<Occurrence> words;
  int64_t line = 0;
  for (data->go_top(); !data->eof(); data->skip()) {
    cells.find_nonzero(cells.cells(*data), found);
    words.clear();
    for (const NonzeroCell& c : found) {
      const double v = c.value.as_double();
      if (c.cell < counts.words() && v >= 1 && v <= 65535)
        words.push_back(Occurrence{static_cast<uint16_t>(c.cell), static_cast<uint16_t>(v)});
    }
    counts.add(++line, words);
  }
  data.close();
  return counts;
}

void write_map_files(Store& store, const MapFiles& files, const MapOptions& options) {
  if (store.file_exists(catalogue::kCounts)) {
    std::string problem;
    if (std::unique_ptr<OccurrenceList> counts = OccurrenceList::read_matrix_market(store, catalogue::kCounts, &problem)) {
      write_map_files(store, files, *counts, options);
      return;
    }
  }
  write_map_files(store, files, counts_of_table(store, files.frequency_table), options);
}

}  // namespace hl
