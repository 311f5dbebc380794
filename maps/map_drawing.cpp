// Placeholder until the pictures land: they are not written yet.
#include "maps/map_drawing.h"

namespace hl {

void write_map_svg(Store&, const std::string&, const MapPicture&) {}
void write_themes_svg(Store&, const std::string&, const MapPicture&) {}
void write_map_html(Store&, const std::string&, const MapPicture&) {}

}  // namespace hl
