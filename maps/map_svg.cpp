// cosine.svg: the word map as a standalone SVG file.
#include "maps/map_drawing.h"
#include "maps/map_markup.h"
#include "platform/store/output_file.h"

namespace hl {

namespace {

void write_svg(Store& store, const std::string& file, const MapPicture& picture,
               const MapScene& scene, MarkupFor use) {
  OutputFile out(store, file);
  out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  // What made the map, as a comment after the opening tag.
  std::string markup = map_svg_markup(picture, scene, use);
  markup.insert(markup.find('\n') + 1, "<!-- hl map: " +
                map_options_text(picture.options ? *picture.options : MapOptions{}, picture.stability != nullptr) + " -->\n");
  out.write(markup);
  out.commit();
}

}  // namespace

void write_map_svg(Store& store, const std::string& file, const MapPicture& picture,
                   const MapScene& scene) {
  write_svg(store, file, picture, scene, MarkupFor::kFile);
}

void write_years_svg(Store& store, const std::string& file, const MapPicture& picture,
                     const MapScene& scene) {
  write_svg(store, file, picture, scene, MarkupFor::kYearFile);
}

}  // namespace hl
