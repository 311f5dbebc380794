#include "maps/correspondence.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>

namespace hl {

namespace {

// The eigenvector of the tridiagonal matrix (diagonal `d`, off-diagonal `e`) for its
// eigenvalue `lambda`, by inverse iteration: T − μ, μ a hair away from lambda, factored
// once by Gaussian elimination with partial pivoting (as LAPACK's dgttrf), then solved
// three times from a vector of ones.
Eigen::VectorXd tridiagonal_vector(const Eigen::VectorXd& d, const Eigen::VectorXd& e, double lambda,
                                   double scale) {
  const size_t n = static_cast<size_t>(d.size());
  const double tiny = scale * 1e-300 + 1e-300;
  std::vector<double> diag(n), low(n, 0.0), up(n, 0.0), up2(n, 0.0);
  std::vector<char> swapped(n, 0);
  for (size_t i = 0; i < n; ++i) diag[i] = d(static_cast<Eigen::Index>(i)) - (lambda + scale * 1e-10);
  for (size_t i = 0; i + 1 < n; ++i) low[i] = up[i] = e(static_cast<Eigen::Index>(i));
  for (size_t i = 0; i + 1 < n; ++i) {
    if (std::fabs(diag[i]) >= std::fabs(low[i])) {
      if (diag[i] == 0) diag[i] = tiny;
      const double f = low[i] / diag[i];
      low[i] = f;
      diag[i + 1] -= f * up[i];
    } else {
      const double f = diag[i] / low[i];
      diag[i] = low[i];
      low[i] = f;
      const double below = up[i];
      up[i] = diag[i + 1];
      diag[i + 1] = below - f * diag[i + 1];
      if (i + 2 < n) {
        up2[i] = up[i + 1];
        up[i + 1] = -f * up[i + 1];
      }
      swapped[i] = 1;
    }
  }
  if (diag[n - 1] == 0) diag[n - 1] = tiny;
  Eigen::VectorXd x = Eigen::VectorXd::Ones(static_cast<Eigen::Index>(n));
  for (int iteration = 0; iteration < 3; ++iteration) {
    std::vector<double> b(x.data(), x.data() + n);
    for (size_t i = 0; i + 1 < n; ++i) {
      if (swapped[i]) std::swap(b[i], b[i + 1]);
      b[i + 1] -= low[i] * b[i];
    }
    for (size_t i = n; i-- > 0;) {
      double v = b[i];
      if (i + 1 < n) v -= up[i] * b[i + 1];
      if (i + 2 < n) v -= up2[i] * b[i + 2];
      b[i] = v / diag[i];
    }
    for (size_t i = 0; i < n; ++i) x(static_cast<Eigen::Index>(i)) = b[i];
    x.normalize();
  }
  return x;
}

}  // namespace

namespace {

// Σ_t o_ti o_tj / R_t (R_t the title's margin) above the diagonal and on it, the column
// sums and the total, a title at a time.
struct CorrespondenceSums {
  explicit CorrespondenceSums(Eigen::Index k)
      : k(k), column(Eigen::VectorXd::Zero(k)), m(Eigen::MatrixXd::Zero(k, k)) {}
  void add(const Occurrence* first, const Occurrence* last) {
    double margin = 0;
    for (const Occurrence* a = first; a != last; ++a) margin += a->count;
    n += margin;
    for (const Occurrence* a = first; a != last; ++a) {
      column(a->word) += a->count;
      for (const Occurrence* b = a; b != last; ++b) m(a->word, b->word) += double(a->count) * b->count / margin;
    }
  }
  Eigen::Index k;
  Eigen::VectorXd column;
  Eigen::MatrixXd m;
  double n = 0;
};

Correspondence correspond(CorrespondenceSums& sums);

}  // namespace

Correspondence correspond(const TitleCounts& titles) {
  CorrespondenceSums sums(static_cast<Eigen::Index>(titles.words));
  for (size_t t = 0; t + 1 < titles.start.size(); ++t)
    sums.add(titles.occurrences.data() + titles.start[t], titles.occurrences.data() + titles.start[t + 1]);
  return correspond(sums);
}

Correspondence correspond(const OccurrenceList& counts) {
  CorrespondenceSums sums(static_cast<Eigen::Index>(counts.words()));
  OccurrenceList::Reader reader = counts.read();
  for (ListedTitle t; reader.next(t);) sums.add(t.words.data(), t.words.data() + t.words.size());
  return correspond(sums);
}

namespace {

Correspondence correspond(CorrespondenceSums& sums) {
  Correspondence ca;
  const Eigen::Index k = sums.k;
  const Eigen::VectorXd& column = sums.column;
  Eigen::MatrixXd& m = sums.m;
  const double n = sums.n;
  ca.present.assign(static_cast<size_t>(k), 0);
  if (n <= 0) return ca;
  const Eigen::VectorXd c = column / n;
  for (Eigen::Index i = 0; i < k; ++i) {
    ca.present[static_cast<size_t>(i)] = c(i) > 0;
    for (Eigen::Index j = i; j < k; ++j) {
      const double v = c(i) > 0 && c(j) > 0 ? (m(i, j) / n - c(i) * c(j)) / std::sqrt(c(i) * c(j)) : 0;
      m(i, j) = m(j, i) = v;
    }
  }
  ca.total_inertia = m.trace();
  // Tridiagonal form, all eigenvalues from it, and the vectors of the largest few only:
  // a full decomposition of 1024 words takes far longer than the maps.
  Eigen::Tridiagonalization<Eigen::MatrixXd> tri(m);
  const Eigen::VectorXd d = tri.diagonal();
  const Eigen::VectorXd e = tri.subDiagonal();
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> values;
  values.computeFromTridiagonal(d, e, Eigen::EigenvaluesOnly);
  const Eigen::VectorXd lambda = values.eigenvalues();  // ascending
  const double scale = std::max(1e-300, std::fabs(lambda(k - 1)));
  int axes = 0;
  while (axes < kCorrespondenceAxes && axes < k && lambda(k - 1 - axes) > scale * 1e-12) ++axes;
  ca.axes = axes;
  Eigen::MatrixXd x(k, axes);
  for (int a = 0; a < axes; ++a) {
    x.col(a) = tridiagonal_vector(d, e, lambda(k - 1 - a), scale);
    // Close eigenvalues give close vectors: each is kept orthogonal to those before.
    for (int b = 0; b < a; ++b) x.col(a) -= x.col(b).dot(x.col(a)) * x.col(b);
    x.col(a).normalize();
  }
  const Eigen::MatrixXd v = tri.matrixQ() * x;
  ca.share.resize(static_cast<size_t>(axes));
  ca.coordinate.assign(static_cast<size_t>(k * axes), 0.0);
  ca.contribution.assign(static_cast<size_t>(k * axes), 0.0);
  ca.quality.assign(static_cast<size_t>(k), 0.0);
  for (int a = 0; a < axes; ++a) {
    const double l = lambda(k - 1 - a);
    ca.share[static_cast<size_t>(a)] = ca.total_inertia > 0 ? l / ca.total_inertia : 0;
    Eigen::Index largest = 0;
    for (Eigen::Index w = 0; w < k; ++w)
      if (std::fabs(v(w, a)) > std::fabs(v(largest, a))) largest = w;
    const double sign = v(largest, a) < 0 ? -1 : 1;
    for (Eigen::Index w = 0; w < k; ++w) {
      if (c(w) <= 0) continue;
      const size_t at = static_cast<size_t>(w * axes + a);
      ca.coordinate[at] = sign * v(w, a) * std::sqrt(l) / std::sqrt(c(w));
      ca.contribution[at] = v(w, a) * v(w, a);
    }
  }
  // Quality: the share of a word's squared distance to the centroid, m_ww / c_w, that the
  // first two axes hold.
  for (Eigen::Index w = 0; w < k; ++w) {
    if (c(w) <= 0) continue;
    const double whole = m(w, w) / c(w);
    double two = 0;
    for (int a = 0; a < std::min(axes, 2); ++a) two += ca.coordinate[static_cast<size_t>(w * axes + a)] * ca.coordinate[static_cast<size_t>(w * axes + a)];
    ca.quality[static_cast<size_t>(w)] = whole > 0 ? two / whole : 0;
  }
  return ca;
}

}  // namespace

}  // namespace hl
