// The files for today's network tools and the maps, written after the similarity stage's
// own files (and again after the observed/expected routine's), from its tables only.
#pragma once

#include <string>

#include "maps/map_options.h"
#include "platform/store/catalogue.h"
#include "platform/store/occurrence_list.h"
#include "platform/store/table.h"

namespace hl {

/// The tables read and the files written; an empty file name is not written.
struct MapFiles {
  std::string cosine_table;      ///< cosine.dbf, cosine2.dbf
  std::string coocc_table;       ///< coocc.dbf, coocc2.dbf
  std::string frequency_table;   ///< matrix.dbf
  std::string cosine_net;        ///< cosine.net, cos_oe.net
  std::string coocc_net;         ///< coocc.net, coocc_oe.net
  std::string graphml;           ///< cosine.graphml, cos_oe.graphml
  std::string vosviewer_map;     ///< vosviewer_map.txt
  std::string vosviewer_network; ///< vosviewer_network.txt
  std::string clusters_csv;      ///< clusters.csv
  std::string themes_csv;        ///< themes.csv
  std::string map_svg;           ///< cosine.svg, cos_oe.svg
  std::string themes_svg;        ///< themes.svg
  std::string map_html;          ///< cosine.html
  std::string documents_csv;     ///< documents.csv, where text.txt stands beside the tables
  std::string terms_by_year_csv; ///< terms_by_year.csv, where the titles have years
  std::string years_svg;         ///< cosine_years.svg, where the titles have years
  std::string bursts_csv;        ///< bursts.csv, where the titles have years
  std::string bursts_svg;        ///< bursts.svg, where the titles have years
  std::string correspondence_csv; ///< correspondence.csv, from the counts (`from_counts`)
  std::string correspondence_svg; ///< correspondence.svg
  /// The link strengths are those of the title counts themselves (the cosine run): the
  /// titles can be drawn again for the clusters' stability, and the links tested.
  bool from_counts = false;
};

/// The map files of `run`: those of the cosine run, or of the observed/expected run.
MapFiles map_files_of(const catalogue::PassRun& run);

/// Clusters, layout and every file named in `files`, made as `options` say, with the
/// frequencies of the words, the words of each title and their labels from `counts`.
/// Where text.txt stands in the store's directory, the labels are the words as the titles
/// write them, and documents.csv lists its lines.
void write_map_files(Store& store, const MapFiles& files, const OccurrenceList& counts,
                     const MapOptions& options = {});
/// The same with the counts of matrix.mtx where it stands in the store's directory, else
/// those of the table `files.frequency_table`, read row by row.
void write_map_files(Store& store, const MapFiles& files, const MapOptions& options = {});

/// The counts of a table whose rows are titles and whose fields are words (matrix.dbf):
/// title k stands on line k. Empty without the table.
OccurrenceList counts_of_table(Store& store, const std::string& table);

}  // namespace hl
