// The writers of the network and map files for today's tools: Pajek edge lists, GraphML,
// the VOSviewer map and network, and the tables of clusters and themes. Each writes one
// file through OutputFile, as UTF-8 with LF line ends.
#pragma once

#include <string_view>

#include "platform/store/occurrence_list.h"

#include <string>

#include "maps/correspondence.h"
#include "maps/map_drawing.h"

namespace hl {

/// Which of the network's tables a Pajek edge list holds.
enum class PairValue { kCosine, kCoocc };

/// `*Vertices k`, one vertex per word with its display label, `*Edges`, then `i j value`
/// for every pair i < j whose value is above 0, the value as its cell text.
void write_pajek_edges(Store& store, const std::string& file, const WordNetwork& network,
                       PairValue value);

/// One node per word (label, word, variable name, frequency, cluster, x, y) and one edge
/// per pair with a cosine above 0 (cosine, co-occurrence, and the cosine as the weight).
void write_graphml(Store& store, const std::string& file, const MapPicture& map);

/// The VOSviewer map file: a header row and one row per word.
void write_vosviewer_map(Store& store, const std::string& file, const MapPicture& map);

/// The VOSviewer network file: `id1 id2 strength` for every pair with a co-occurrence
/// above 0, no header.
void write_vosviewer_network(Store& store, const std::string& file, const WordNetwork& network);

/// clusters.csv: one row per word; themes.csv: one row per cluster. Each with a header row.
void write_clusters_csv(Store& store, const std::string& file, const MapPicture& map);
void write_themes_csv(Store& store, const std::string& file, const MapPicture& map);

/// terms_by_year.csv: per word the titles with a year that hold it, their mean year and
/// quartiles. Needs picture.years.
void write_terms_by_year_csv(Store& store, const std::string& file, const MapPicture& map);

/// documents.csv: one row per line of text.txt: its line, its cluster (the one holding
/// most of its words' occurrences, ties to the lower number; blank without words), the
/// words it holds, its year where known, and the title. Returns per cluster number the
/// kTypicalTitles titles with most of their words' occurrences in it (more occurrences
/// first, then a larger share of the title's, then the earlier line).
inline constexpr size_t kTypicalTitles = 5;
/// The words of each line are those of `counts`; the titles are read from `titles`.
std::vector<std::vector<std::string>> write_documents_csv(Store& store, const std::string& file,
                                                          const MapPicture& map,
                                                          const OccurrenceList& counts,
                                                          std::string_view title_file,
                                                          const std::vector<int>& years);

/// correspondence.csv: a header row, the axes' shares of the inertia, then per word its
/// coordinates, contributions and quality; correspondence.svg: the words on the first two
/// axes, coloured by cluster.
void write_correspondence_csv(Store& store, const std::string& file, const MapPicture& map,
                              const Correspondence& ca);
void write_correspondence_svg(Store& store, const std::string& file, const MapPicture& map,
                              const Correspondence& ca);

/// The number of words linked to word i by a value above 0, and the sum of those values.
struct WordLinks {
  int degree = 0;
  double strength = 0;
};
WordLinks word_links(const WordNetwork& network, size_t i, PairValue value);

/// The value of the pair i < j.
inline double pair_value(const WordNetwork& network, size_t i, size_t j, PairValue value) {
  return value == PairValue::kCosine ? network.cosine_at(i, j) : network.coocc_at(i, j);
}
inline int pair_decimals(const WordNetwork& network, PairValue value) {
  return value == PairValue::kCosine ? network.cosine_decimals : network.coocc_decimals;
}

}  // namespace hl
