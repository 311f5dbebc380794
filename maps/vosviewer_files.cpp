// The VOSviewer map and network files: tab-separated, the map file with its column names.
#include <string>

#include "maps/file_text.h"
#include "maps/map_writers.h"
#include "platform/store/output_file.h"
#include "values/number_text.h"

namespace hl {

namespace {
constexpr int kCoordinateDecimals = 6;
}  // namespace

void write_vosviewer_map(Store& store, const std::string& file, const MapPicture& map) {
  const WordNetwork& network = map.network;
  OutputFile out(store, file);
  std::string text = "id\tlabel\tx\ty\tcluster\tweight<Occurrences>\tweight<Total link strength>";
  text += map.years != nullptr ? "\tscore<Avg. pub. year>\n" : "\n";
  for (size_t i = 0; i < network.size(); ++i) {
    // Ids count from 1 in word order, and the network file numbers its words the same way, so the
    // two files match up.
    append_integer(text, int64_t(i + 1));
    text += '\t';
    text += word_as_utf8(map_label(map, i));  // holds no tab or line end to split the row
    text += '\t';
    append_fixed(text, map.points[i].x, kCoordinateDecimals);
    text += '\t';
    append_fixed(text, map.points[i].y, kCoordinateDecimals);
    text += '\t';
    append_integer(text, map.clustering.cluster[i]);
    text += '\t';
    append_shortest(text, network.frequency[i]);
    text += '\t';
    append_fixed(text, word_links(network, i, PairValue::kCoocc).strength, network.coocc_decimals);
    if (map.years != nullptr) {
      text += '\t';
      // A word without a dated title gets an empty score, not a year of 0. The tab before it is
      // written either way, so the row keeps its column count.
      if (i < map.years->size() && (*map.years)[i].titles > 0) append_fixed(text, (*map.years)[i].mean, 2);
    }
    text += '\n';
    out.write(text);
    text.clear();
  }
  out.commit();
}

void write_vosviewer_network(Store& store, const std::string& file, const WordNetwork& network) {
  OutputFile out(store, file);
  std::string text;
  for (size_t i = 0; i < network.size(); ++i) {
    // Asked once per word, as the inner loop makes the work grow with the square of the word
    // count.
    store.host().poll_cancel();
    text.clear();
    std::string from;
    // The first column is the same for every pair of this row, so it is formatted once and copied.
    append_integer(from, int64_t(i + 1));
    from += '\t';
    // Starting past i writes each pair once and no word with itself: three words give at most 1-2,
    // 1-3 and 2-3.
    for (size_t j = i + 1; j < network.size(); ++j) {
      const double v = network.coocc_at(i, j);
      // Written as a negation so that a NaN is skipped too, along with zero and negative values.
      if (!(v > 0)) continue;
      text += from;
      append_integer(text, int64_t(j + 1));
      text += '\t';
      append_fixed(text, v, network.coocc_decimals);
      text += '\n';
    }
    out.write(text);
  }
  out.commit();
}

}  // namespace hl
