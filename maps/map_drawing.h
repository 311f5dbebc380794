// The pictures: the word map (SVG), the strategic diagram of the themes (SVG) and a
// self-contained page with the map (HTML). All go through OutputFile.
#pragma once

#include <string>
#include <vector>

#include "maps/layout.h"
#include "maps/themes.h"
#include "platform/store/table.h"

namespace hl {

struct MapPicture {
  const WordNetwork& network;
  const Clustering& clustering;
  const std::vector<Theme>& themes;
  const std::vector<MapPoint>& points;
};

/// The word map as drawn (map_scene.h): built once, for both the SVG file and the page.
struct MapScene;

void write_map_svg(Store& store, const std::string& file, const MapPicture& picture,
                   const MapScene& scene);
void write_themes_svg(Store& store, const std::string& file, const MapPicture& picture);
void write_map_html(Store& store, const std::string& file, const MapPicture& picture,
                    const MapScene& scene);

}  // namespace hl
