// Labels beside their circles without piling up: each label takes the free spot around
// its circle that overlaps the fewest other labels and circles.
#pragma once

#include <cstddef>
#include <vector>

namespace hl {

/// Average glyph width of the map's sans-serif font, in font sizes.
inline constexpr double kAverageGlyphWidth = 0.6;
/// Height of a line of labels, in font sizes.
inline constexpr double kLineHeight = 1.2;

/// A label's box: its top-left corner and its size, in picture units (y grows downward).
struct LabelBox {
  double x = 0, y = 0, width = 0, height = 0;
};

/// The box of a text of `characters` characters at `font_size`, at the origin.
inline LabelBox label_box(size_t characters, double font_size) {
  return {0, 0, font_size * double(characters) * kAverageGlyphWidth, font_size * kLineHeight};
}

/// A circle to label, and the size of its label.
struct LabelRequest {
  double cx = 0, cy = 0, r = 0;
  double width = 0, height = 0;
};

/// One box per request, touching or near its circle, inside [0, width] × [0, height]
/// where it fits. Requests earlier in `order` (indices into `requests`) choose first.
std::vector<LabelBox> place_labels(const std::vector<LabelRequest>& requests,
                                   const std::vector<size_t>& order, double width, double height);

/// How many boxes overlap at least one other box (touching edges do not count).
size_t overlapping_boxes(const std::vector<LabelBox>& boxes);

}  // namespace hl
