// The map layout: a spectral start, then force-directed placement with cooling.
//
// Forces: linked words attract in proportion to their cosine times their distance (a
// spring), every pair repels in proportion to the inverse of the distance, and a weak
// pull toward the centre keeps unlinked words in the frame. This is the energy family of
// Fruchterman and Reingold with a quadratic attraction term, which keeps clusters
// apart a little more clearly than theirs. The step of a word is bounded by a temperature
// that cools linearly.
//
// Deterministic everywhere: no random numbers, float arithmetic in a fixed order only
// (the sums over the other words run in eight fixed lanes, combined in a fixed order),
// no library functions but square roots.
#include "maps/layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace hl {

namespace {

constexpr int kLanes = 8;
constexpr int kStartRounds = 30;
// Force rounds: enough for a settled picture at a few hundred words, fewer as the
// quadratic cost of a round grows.
constexpr double kRoundBudget = 4.0e7;
constexpr int kMinRounds = 50;
constexpr int kMaxRounds = 400;
constexpr float kGravity = 0.02f;
// Links within a cluster pull this much harder, so that each theme gathers in a region.
constexpr double kClusterPull = 3;

// The low-discrepancy sequence of the plastic number: evenly spread points in the unit
// square, from arithmetic only.
MapPoint spread_point(size_t i) {
  const double a1 = 0.7548776662466927, a2 = 0.5698402909980532;
  const double n = double(i + 1);
  return {n * a1 - std::floor(n * a1) - 0.5, n * a2 - std::floor(n * a2) - 0.5};
}

// The cells of the link matrix that are not 0, row by row and within a row lane by lane
// (column j in lane j % kLanes), each lane in column order; and the row sums.
struct SparseLinks {
  std::vector<size_t> start{0};  ///< of row i, lane l at i * kLanes + l
  std::vector<uint32_t> column;
  std::vector<double> weight;
  std::vector<double> degree;
};

// The positive cosines, scaled to a mean of 1 over the positive cells and stronger within
// a cluster; 0 elsewhere. The same cells that are not 0 go into `sparse`.
std::vector<float> link_weights(const WordNetwork& network, const Clustering& clustering,
                                SparseLinks& sparse) {
  const size_t k = network.size();
  std::vector<float> w(k * k, 0.0f);
  sparse.degree.assign(k, 0.0);
  double sum = 0;
  size_t count = 0;
  for (size_t i = 0; i < k; ++i) {
    const double* row = &network.cosine[i * k];
    // Without branches: a cell that is not counted adds +0, which leaves the sum as it is.
    for (size_t j = 0; j < k; ++j) {
      const bool positive = j != i && row[j] > 0;
      sum += positive ? row[j] : 0.0;
      count += positive;
    }
  }
  if (count == 0) {
    sparse.start.assign(k * kLanes + 1, 0);
    return w;
  }
  const double scale = double(count) / sum;
  const std::vector<int>& cluster = clustering.cluster;
  sparse.column.resize(count);
  sparse.weight.resize(count);
  std::vector<uint32_t> columns;
  columns.reserve(k);
  size_t at = 0;
  for (size_t i = 0; i < k; ++i) {
    const double* row = &network.cosine[i * k];
    float* out = &w[i * k];
    columns.clear();
    for (size_t j = 0; j < k; ++j)
      if (j != i && row[j] > 0) {
        const bool together = std::max(i, j) < cluster.size() && cluster[i] == cluster[j];
        out[j] = float(row[j] * scale * (together ? kClusterPull : 1));
        if (out[j] != 0) columns.push_back(uint32_t(j));
      }
    // The row sum in column order (the cells that are 0 add nothing), then the cells
    // placed lane by lane, each lane in column order.
    size_t lane_size[kLanes] = {};
    for (uint32_t j : columns) {
      sparse.degree[i] += out[j];
      ++lane_size[j % kLanes];
    }
    size_t next[kLanes];
    for (int l = 0; l < kLanes; ++l) {
      next[l] = at;
      at += lane_size[l];
      sparse.start.push_back(at);
    }
    for (uint32_t j : columns) {
      size_t& e = next[j % kLanes];
      sparse.column[e] = j;
      sparse.weight[e] = double(out[j]);
      ++e;
    }
  }
  sparse.column.resize(at);
  sparse.weight.resize(at);
  return w;
}

void normalise(std::vector<double>& v) {
  double norm = 0;
  for (double x : v) norm += x * x;
  norm = std::sqrt(norm);
  if (norm > 0)
    for (double& x : v) x /= norm;
}

void remove_part(std::vector<double>& v, const std::vector<double>& along) {
  double dot = 0;
  for (size_t i = 0; i < v.size(); ++i) dot += v[i] * along[i];
  for (size_t i = 0; i < v.size(); ++i) v[i] -= dot * along[i];
}

// The two leading non-trivial eigenvectors of the normalised link matrix, by orthogonal
// iteration on (I + N) / 2, as the random-walk coordinates of the words.
std::vector<MapPoint> spectral_start(const SparseLinks& links, size_t k) {
  // Only the cells that are not 0 are visited: the others add nothing to any sum.
  std::vector<double> root(k, 0), trivial(k, 0);
  for (size_t i = 0; i < k; ++i) {
    root[i] = std::sqrt(links.degree[i]);
    trivial[i] = root[i];
  }
  normalise(trivial);
  std::array<std::vector<double>, 2> v = {std::vector<double>(k), std::vector<double>(k)};
  for (size_t i = 0; i < k; ++i) {
    const MapPoint p = spread_point(i);
    v[0][i] = p.x;
    v[1][i] = p.y;
  }
  std::vector<double> u(2 * k);  // u0 and u1 of word j side by side
  for (int round = 0; round < kStartRounds; ++round) {
    for (size_t j = 0; j < k; ++j)
      for (int d = 0; d < 2; ++d) u[2 * j + size_t(d)] = root[j] > 0 ? v[d][j] / root[j] : 0;
    for (size_t i = 0; i < k; ++i) {
      // Each lane sums its columns in column order, then the lanes are added in order.
      double t0 = 0, t1 = 0;
      for (size_t l = 0; l < size_t(kLanes); ++l) {
        double s0 = 0, s1 = 0;
        for (size_t e = links.start[i * kLanes + l]; e < links.start[i * kLanes + l + 1]; ++e) {
          const double* uj = &u[2 * size_t(links.column[e])];
          s0 += links.weight[e] * uj[0];
          s1 += links.weight[e] * uj[1];
        }
        t0 += s0, t1 += s1;
      }
      // (I + N) / 2 keeps the order of the eigenvalues and makes them all non-negative.
      v[0][i] = 0.5 * v[0][i] + (root[i] > 0 ? 0.5 * t0 / root[i] : 0);
      v[1][i] = 0.5 * v[1][i] + (root[i] > 0 ? 0.5 * t1 / root[i] : 0);
    }
    for (int d = 0; d < 2; ++d) remove_part(v[d], trivial);
    remove_part(v[1], v[0]);
    for (int d = 0; d < 2; ++d) normalise(v[d]);
  }
  std::vector<MapPoint> points(k);
  for (size_t i = 0; i < k; ++i) {
    const double r = root[i] > 0 ? root[i] : 1;
    points[i] = {v[0][i] / r, v[1][i] / r};
  }
  return points;
}

// Scales the points to fill a square of side `side` about the origin, plus a small
// spread so that no two start on the same spot.
void fit_square(std::vector<MapPoint>& points, double side) {
  double lo_x = 0, hi_x = 0, lo_y = 0, hi_y = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const MapPoint& p = points[i];
    lo_x = i ? std::min(lo_x, p.x) : p.x, hi_x = i ? std::max(hi_x, p.x) : p.x;
    lo_y = i ? std::min(lo_y, p.y) : p.y, hi_y = i ? std::max(hi_y, p.y) : p.y;
  }
  const double sx = hi_x > lo_x ? side / (hi_x - lo_x) : 0;
  const double sy = hi_y > lo_y ? side / (hi_y - lo_y) : 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const MapPoint jitter = spread_point(i);
    points[i].x = (points[i].x - (lo_x + hi_x) / 2) * sx + jitter.x * side * 0.05;
    points[i].y = (points[i].y - (lo_y + hi_y) / 2) * sy + jitter.y * side * 0.05;
  }
}

// The forces between every pair of words into qx, qy. Each pair is visited once, from its
// lower index: its force goes to the lower word's lanes and, reversed, straight into the
// higher word's sum. `Floats` holds four or eight lanes (the compiler's vector extension);
// each lane is computed exactly as a float alone, so every width gives the same sums.
template <typename Floats>
[[gnu::always_inline]] inline void pair_forces(const float* __restrict w, size_t k,
                                               const float* __restrict px, const float* __restrict py,
                                               float* __restrict qx, float* __restrict qy) {
  constexpr int kWidth = int(sizeof(Floats) / sizeof(float));
  constexpr int kVectors = kLanes / kWidth;
  for (size_t i = 0; i < k; ++i) {
    const float xi = px[i], yi = py[i];
    const float* __restrict wi = &w[i * k];
    size_t j = i + 1;
    Floats vx[kVectors] = {}, vy[kVectors] = {};
    for (; j + kLanes <= k; j += kLanes) {
      for (int h = 0; h < kVectors; ++h) {
        const size_t at = j + size_t(h * kWidth);
        Floats xj, yj, wj, sx, sy;  // loaded through memcpy: no alignment is assumed
        std::memcpy(&xj, px + at, sizeof xj);
        std::memcpy(&yj, py + at, sizeof yj);
        std::memcpy(&wj, wi + at, sizeof wj);
        std::memcpy(&sx, qx + at, sizeof sx);
        std::memcpy(&sy, qy + at, sizeof sy);
        const Floats dx = xi - xj, dy = yi - yj;
        const Floats c = 1.0f / (dx * dx + dy * dy + 1e-6f) - wj;
        vx[h] += c * dx;
        vy[h] += c * dy;
        sx -= c * dx;
        sy -= c * dy;
        std::memcpy(qx + at, &sx, sizeof sx);
        std::memcpy(qy + at, &sy, sizeof sy);
      }
    }
    float fx[kLanes], fy[kLanes];
    for (int l = 0; l < kLanes; ++l) fx[l] = vx[l / kWidth][l % kWidth], fy[l] = vy[l / kWidth][l % kWidth];
    for (int l = 0; j < k; ++j, ++l) {
      const float dx = xi - px[j], dy = yi - py[j];
      const float c = 1.0f / (dx * dx + dy * dy + 1e-6f) - wi[j];
      fx[l] += c * dx;
      fy[l] += c * dy;
      qx[j] -= c * dx;
      qy[j] -= c * dy;
    }
    for (int l = 0; l < kLanes; ++l) qx[i] += fx[l], qy[i] += fy[l];
  }
}

using Floats4 = float __attribute__((vector_size(16)));
void pair_forces_4(const float* w, size_t k, const float* px, const float* py, float* qx, float* qy) {
  pair_forces<Floats4>(w, k, px, py, qx, qy);
}

#if defined(__x86_64__) || defined(__i386__)
// Eight lanes in one AVX register where the processor has them: the same sums, twice as
// many at a time.
using Floats8 = float __attribute__((vector_size(32)));
__attribute__((target("avx"))) void pair_forces_8(const float* w, size_t k, const float* px,
                                                  const float* py, float* qx, float* qy) {
  pair_forces<Floats8>(w, k, px, py, qx, qy);
}
#endif

void all_pair_forces(const float* w, size_t k, const float* px, const float* py, float* qx, float* qy) {
#if defined(__x86_64__) || defined(__i386__)
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx) return pair_forces_8(w, k, px, py, qx, qy);
#endif
  pair_forces_4(w, k, px, py, qx, qy);
}

// One round of forces: the displacement of every word, bounded by `temperature`.
void force_round(const std::vector<float>& w, size_t k, std::vector<float>& x,
                 std::vector<float>& y, float temperature) {
  std::vector<float> sum_x(k, 0.0f), sum_y(k, 0.0f);
  float cx = 0, cy = 0;
  for (size_t i = 0; i < k; ++i) cx += x[i], cy += y[i];
  cx /= float(k), cy /= float(k);
  all_pair_forces(w.data(), k, x.data(), y.data(), sum_x.data(), sum_y.data());
  for (size_t i = 0; i < k; ++i) {
    const float sx = sum_x[i] - kGravity * (x[i] - cx), sy = sum_y[i] - kGravity * (y[i] - cy);
    const float length = std::sqrt(sx * sx + sy * sy);
    const float step = length > temperature ? temperature / length : 1.0f;
    x[i] += sx * step;
    y[i] += sy * step;
  }
}

}  // namespace

std::vector<MapPoint> layout_map(const WordNetwork& network, const Clustering& clustering) {
  const size_t k = network.size();
  if (k == 0) return {};
  if (k == 1) return {MapPoint{0, 0}};
  SparseLinks sparse;
  const std::vector<float> w = link_weights(network, clustering, sparse);
  std::vector<MapPoint> points = spectral_start(sparse, k);
  // Unit spring length: k words fill an area of about k.
  const double side = std::sqrt(double(k));
  fit_square(points, side);
  std::vector<float> x(k), y(k);
  for (size_t i = 0; i < k; ++i) x[i] = float(points[i].x), y[i] = float(points[i].y);
  const int rounds =
      std::clamp(int(kRoundBudget / double(k * k)), kMinRounds, kMaxRounds);
  for (int round = 0; round < rounds; ++round) {
    const float temperature = float(side * 0.1 * (1.0 - double(round) / rounds));
    force_round(w, k, x, y, temperature);
  }
  for (size_t i = 0; i < k; ++i) points[i] = {double(x[i]), double(y[i])};
  return points;
}

}  // namespace hl
