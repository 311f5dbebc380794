// The word map as one <svg> element: for the SVG file, and for the HTML page, where every
// word also carries the details that hovering shows (frequency, cluster, neighbours).
#pragma once

#include <string>
#include <string_view>

#include "maps/map_scene.h"

namespace hl {

/// The SVG file, the page, and the SVG file coloured by the words' mean years.
enum class MarkupFor { kFile, kPage, kYearFile };

std::string map_svg_markup(const MapPicture& picture, const MapScene& scene, MarkupFor use);

/// The <g> element of the scene's edges, the same for the file and the page.
std::string edges_markup(const MapScene& scene);

/// Appends the common start of an <svg> element of this size.
void append_svg_start(std::string& out, double width, double height, MarkupFor use);

/// Appends a <text> element at (x, y) with this anchor, the attributes `extra` (each with
/// its leading space) and the escaped text.
void append_svg_text(std::string& out, double x, double y, const char* anchor, const char* extra,
                     std::string_view utf8);

}  // namespace hl
