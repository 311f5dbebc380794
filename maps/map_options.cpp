/*
 * Writes the normalization, cluster resolution, minimum cluster size and number of links as one
 * line of name=value pairs; the periods are left out.
 */
#include "maps/map_options.h"

#include "values/number_text.h"

namespace hl {

std::string map_options_text(const MapOptions& options) {
  std::string text = "normalization=";
  text += normalization_name(options.normalization);
  text += " resolution=";
  append_shortest(text, options.clusters.resolution);
  text += " min-cluster-size=" + std::to_string(options.clusters.min_cluster_size);
  text += " links=" + std::to_string(options.links);
  return text;
}

}  // namespace hl
