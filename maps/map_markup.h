// The word map as one <svg> element: for the SVG file, and for the HTML page, where every
// word also carries the details that hovering shows (frequency, cluster, neighbours).
#pragma once

#include <string>

#include "maps/map_scene.h"

namespace hl {

/// The SVG file, the page, and the SVG file coloured by the words' mean years.
enum class MarkupFor { kFile, kPage, kYearFile };

std::string map_svg_markup(const MapPicture& picture, const MapScene& scene, MarkupFor use);

/// The <g> element of the scene's edges, the same for the file and the page.
std::string edges_markup(const MapScene& scene);

/// Appends the common start of an <svg> element of this size.
void append_svg_start(std::string& out, double width, double height, MarkupFor use);

}  // namespace hl
