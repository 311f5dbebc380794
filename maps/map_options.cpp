/*
 * Turns MapOptions into one line of space-separated key=value pairs in a fixed order, where the
 * significant-links setting puts the false discovery rate in place of the link count and the
 * resample count comes last.
 */
#include "maps/map_options.h"

#include "values/number_text.h"

namespace hl {

std::string map_options_text(const MapOptions& options, bool resampled) {
  std::string text = "normalization=";
  text += normalization_name(options.normalization);
  text += " resolution=";
  append_shortest(text, options.clusters.resolution);
  text += " min-cluster-size=" + std::to_string(options.clusters.min_cluster_size);
  if (options.significant_links) {
    text += " links=significant fdr=";
    append_shortest(text, options.fdr);
  } else {
    text += " links=" + std::to_string(options.links);
  }
  if (resampled) text += " resamples=" + std::to_string(options.resamples);
  return text;
}

}  // namespace hl
