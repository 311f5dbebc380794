// cosine.svg: the word map as a standalone SVG file.
#include "maps/map_drawing.h"
#include "maps/map_markup.h"
#include "platform/store/output_file.h"

namespace hl {

void write_map_svg(Store& store, const std::string& file, const MapPicture& picture,
                   const MapScene& scene) {
  OutputFile out(store, file);
  out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  // What made the map, as a comment after the opening tag.
  std::string markup = map_svg_markup(picture, scene, MarkupFor::kFile);
  markup.insert(markup.find('\n') + 1, "<!-- hl map: " +
                map_options_text(picture.options ? *picture.options : MapOptions{}) + " -->\n");
  out.write(markup);
  out.commit();
}

}  // namespace hl
