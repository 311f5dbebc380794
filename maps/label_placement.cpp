// Label placement: candidate spots in rings around each circle, scored by the area they
// share with other labels, other circles and the outside of the picture. A first greedy
// pass places the labels in the given order; later passes move the labels that still
// overlap, now against all others. A grid of cells finds the neighbours of a box.
#include "maps/label_placement.h"

#include <algorithm>
#include <cmath>

namespace hl {

namespace {

// With ten spots per ring this makes 40 candidates for a label.
constexpr int kRings = 4;
constexpr int kRepairPasses = 3;
// Costs per unit of shared area. Leaving the picture costs twice as much as covering another
// label, and covering a label five times as much as covering a circle.
constexpr double kLabelWeight = 10;
constexpr double kCircleWeight = 2;
constexpr double kOutsideWeight = 20;

// Boxes that merely touch share no area, as w or h is then 0.
double shared_area(const LabelBox& a, const LabelBox& b) {
  const double w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const double h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

// Indices of boxes by the grid cells they cover.
class BoxGrid {
 public:
  // At least one column and one row, or the clamping below would have an empty range. Ids must be
  // smaller than `ids`, since they index seen_.
  BoxGrid(double width, double height, double cell, size_t ids)
      : cell_(cell),
        columns_(std::max<int>(1, int(std::ceil(width / cell)))),
        rows_(std::max<int>(1, int(std::ceil(height / cell)))),
        cells_(size_t(columns_) * size_t(rows_)),
        seen_(ids, 0) {}

  void insert(size_t id, const LabelBox& b) {
    each_cell(b, [&](std::vector<size_t>& c) { c.push_back(id); });
  }
  // Needs the same box that was given to insert: other cells would not hold the id, and erasing at
  // end() is undefined.
  void erase(size_t id, const LabelBox& b) {
    each_cell(b, [&](std::vector<size_t>& c) { c.erase(std::find(c.begin(), c.end(), id)); });
  }
  // Calls f(id) once for every id in the cells that `b` covers.
  template <class F>
  void visit(const LabelBox& b, F f) {
    // A new stamp makes the marks of earlier visits stale without clearing seen_. The stamp is
    // shared, so f must not start another visit on this grid, nor insert or erase in it.
    ++stamp_;
    each_cell(b, [&](std::vector<size_t>& c) {
      for (size_t id : c)
        if (seen_[id] != stamp_) seen_[id] = stamp_, f(id);
    });
  }

 private:
  template <class F>
  void each_cell(const LabelBox& b, F f) {
    // Parts beyond the picture fall into the edge cells, so boxes that overlap outside it still
    // share a cell. With cells of 50, a box from x = -10 to 60 covers columns 0 and 1.
    const int x0 = clamp_column(b.x), x1 = clamp_column(b.x + b.width);
    const int y0 = clamp_row(b.y), y1 = clamp_row(b.y + b.height);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) f(cells_[size_t(y) * size_t(columns_) + size_t(x)]);
  }
  int clamp_column(double x) const { return std::clamp(int(std::floor(x / cell_)), 0, columns_ - 1); }
  int clamp_row(double y) const { return std::clamp(int(std::floor(y / cell_)), 0, rows_ - 1); }

  double cell_;
  int columns_, rows_;
  std::vector<std::vector<size_t>> cells_;
  std::vector<unsigned> seen_;
  unsigned stamp_ = 0;
};

// The candidate spots of a label around its circle, the preferred first.
std::vector<LabelBox> candidates(const LabelRequest& q) {
  std::vector<LabelBox> out;
  // 0.7 is about the cosine of 45 degrees, which puts the diagonal spots near the edge of the
  // circle.
  const double w = q.width, h = q.height, d = q.r * 0.7;
  for (int ring = 0; ring < kRings; ++ring) {
    // The gap grows by half a label height per ring: 1.5, 7.5, 13.5 and 19.5 for a height of 12.
    const double g = 1.5 + ring * h * 0.5;
    // place() divides the candidate index by 10 to get ring and direction, so a change in the
    // number of spots must be made there too.
    const double spots[][2] = {
        {q.cx + q.r + g, q.cy - h / 2},          {q.cx - q.r - g - w, q.cy - h / 2},
        {q.cx + d + g, q.cy - d - g - h},        {q.cx + d + g, q.cy + d + g},
        {q.cx - w / 2, q.cy - q.r - g - h},      {q.cx - w / 2, q.cy + q.r + g},
        {q.cx - d - g - w, q.cy - d - g - h},    {q.cx - d - g - w, q.cy + d + g},
        {q.cx + q.r + g, q.cy - h},              {q.cx + q.r + g, q.cy},
    };
    for (const auto& s : spots) out.push_back({s[0], s[1], w, h});
  }
  return out;
}

// Holds the current layout. labels_ contains the labels placed at the moment, each under its box
// in boxes_, while circles_ is filled once and stays fixed. The requests are held by reference and
// must outlive the placer.
class Placer {
 public:
  Placer(const std::vector<LabelRequest>& requests, double width, double height)
      : requests_(requests), width_(width), height_(height),
        labels_(width, height, cell_size(requests), requests.size()),
        circles_(width, height, cell_size(requests), requests.size()),
        boxes_(requests.size()), placed_(requests.size(), false) {
    for (size_t i = 0; i < requests.size(); ++i) circles_.insert(i, circle_box(i));
  }

  // A label already placed must be removed first, or it would stand in the grid twice.
  void place(size_t i) {
    const std::vector<LabelBox> spots = candidates(requests_[i]);
    double best_score = 0;
    size_t best = 0;
    for (size_t c = 0; c < spots.size(); ++c) {
      const double area = spots[c].width * spots[c].height;
      // Nearer rings and earlier directions win ties.
      double score = area * (0.02 * double(c / 10) + 0.001 * double(c % 10));
      // The tie-break above is at most 0.069 of the label's area, so an overlap of 0.7% of that
      // area already outweighs it.
      score += kLabelWeight * label_overlap(i, spots[c]);
      // The remaining terms only add to the score, so a spot that is no better by now cannot win
      // and the circle search is skipped.
      if (score >= best_score && c > 0) continue;
      score += kCircleWeight * circle_overlap(i, spots[c]) + kOutsideWeight * outside(spots[c]);
      if (c == 0 || score < best_score) best_score = score, best = c;
    }
    boxes_[i] = spots[best];
    labels_.insert(i, boxes_[i]);
    placed_[i] = true;
  }

  bool overlaps_label(size_t i) { return label_overlap(i, boxes_[i]) > 0; }

  // boxes_[i] must still be the box that was inserted; it stays there until place() replaces it.
  void remove(size_t i) {
    labels_.erase(i, boxes_[i]);
    placed_[i] = false;
  }

  std::vector<LabelBox> boxes() const { return boxes_; }

 private:
  // The mean label width, so widths of 40 and 80 give cells of 60. The floor of 8 keeps the cell
  // size above zero when widths are tiny.
  static double cell_size(const std::vector<LabelRequest>& requests) {
    double sum = 0;
    for (const LabelRequest& q : requests) sum += q.width;
    return std::max(8.0, requests.empty() ? 8.0 : sum / double(requests.size()));
  }
  LabelBox circle_box(size_t i) const {
    const LabelRequest& q = requests_[i];
    return {q.cx - q.r, q.cy - q.r, 2 * q.r, 2 * q.r};
  }
  double label_overlap(size_t i, const LabelBox& b) {
    double sum = 0;
    labels_.visit(b, [&](size_t j) {
      if (j != i && placed_[j]) sum += shared_area(b, boxes_[j]);
    });
    return sum;
  }
  double circle_overlap(size_t i, const LabelBox& b) {
    double sum = 0;
    // A circle covers about pi/4 of its square.
    circles_.visit(b, [&](size_t j) {
      if (j != i) sum += 0.785 * shared_area(b, circle_box(j));
    });
    return sum;
  }
  // A 40 by 10 box starting at x = -10, otherwise inside, has 100 outside and so costs 2000.
  double outside(const LabelBox& b) const {
    return b.width * b.height - shared_area(b, {0, 0, width_, height_});
  }

  const std::vector<LabelRequest>& requests_;
  double width_, height_;
  BoxGrid labels_, circles_;
  std::vector<LabelBox> boxes_;
  std::vector<bool> placed_;
};

}  // namespace

// `order` lists indices into requests, each at most once. The result follows the order of
// requests, and a request left out of `order` keeps a default box.
std::vector<LabelBox> place_labels(const std::vector<LabelRequest>& requests,
                                   const std::vector<size_t>& order, double width, double height) {
  Placer placer(requests, width, height);
  for (size_t i : order) placer.place(i);
  // The first pass saw only labels placed earlier. Each move here takes effect at once for the
  // labels after it, and a label may return to its old spot if that still scores best.
  for (int pass = 0; pass < kRepairPasses; ++pass) {
    for (size_t i : order) {
      if (!placer.overlaps_label(i)) continue;
      placer.remove(i);
      placer.place(i);
    }
  }
  return placer.boxes();
}

// Counts boxes, not pairs: one box overlapping two others that are apart gives 3. It compares each
// pair, so the time grows with the square of the number of boxes.
size_t overlapping_boxes(const std::vector<LabelBox>& boxes) {
  std::vector<bool> hit(boxes.size(), false);
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j)
      if (shared_area(boxes[i], boxes[j]) > 0) hit[i] = hit[j] = true;
  return size_t(std::count(hit.begin(), hit.end(), true));
}

}  // namespace hl
