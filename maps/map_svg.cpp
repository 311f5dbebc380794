// cosine.svg: the word map as a standalone SVG file.
#include "maps/map_drawing.h"
#include "maps/map_markup.h"
#include "platform/store/output_file.h"

namespace hl {

void write_map_svg(Store& store, const std::string& file, const MapPicture& picture,
                   const MapScene& scene) {
  OutputFile out(store, file);
  out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  out.write(map_svg_markup(picture, scene, MarkupFor::kFile));
  out.commit();
}

}  // namespace hl
