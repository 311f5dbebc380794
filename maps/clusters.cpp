// Modularity clustering in the manner of Leiden: fast local moving of nodes, a refinement that
// splits each cluster into well-connected parts, aggregation of the parts into nodes, and
// again, until no node moves; the whole repeated from its own result while the modularity
// rises by more than a negligible share. No random numbers: nodes are visited in index
// order and every tie goes to the lowest cluster number, so the clusters are the same on
// every run.
#include "maps/clusters.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <span>
#include <utility>

namespace hl {

namespace {

// Two scores closer than this are equal; it sits far above the rounding of sums of
// cosines and far below any gain worth a move.
constexpr double kTie = 1e-12;
constexpr int kMaxPasses = 50;
// A pass that raised the modularity by less than this share of it is the last: the next
// would gain less still, or nothing.
constexpr double kNegligibleGain = 1e-4;

// An undirected weighted graph as adjacency lists. An aggregated node has a self weight,
// the weight inside it counted in both orders as in the modularity sum.
struct Graph {
  std::vector<size_t> start{0};
  std::vector<int> neighbour;
  std::vector<double> weight;
  std::vector<double> self;
  std::vector<double> degree;  ///< self weight plus the weights of its links
  double total = 0;            ///< 2m, the sum of the degrees
  double resolution = 1;       ///< weight of the expected links against the real ones

  int size() const { return static_cast<int>(degree.size()); }
};

// The graph of a network's links: its degrees summed link by link in neighbour order.
Graph word_graph(LinkLists links) {
  Graph g;
  const size_t k = links.size();
  g.start = std::move(links.start);
  g.neighbour = std::move(links.neighbour);
  g.weight = std::move(links.weight);
  g.self.assign(k, 0.0);
  g.degree.assign(k, 0.0);
  for (size_t i = 0; i < k; ++i) {
    double degree = 0;
    for (size_t e = g.start[i]; e < g.start[i + 1]; ++e) degree += g.weight[e];
    g.degree[i] = degree;
    g.total += degree;
  }
  return g;
}

// Renumbers the labels 0, 1, ... in the order of their first node; returns their count.
int compact(std::vector<int>& label) {
  std::vector<int> number(label.size(), -1);
  int next = 0;
  for (int& l : label) {
    int& n = number[static_cast<size_t>(l)];
    if (n < 0) n = next++;
    l = n;
  }
  return next;
}

// Sums link weights from one node into its neighbouring groups, remembering which were
// touched so that only those are looked at and reset. Every weight is above 0, so a group
// whose sum is still 0 has not been touched. The group is written to the list every time
// and kept by counting it, which spares a branch that no predictor guesses.
class GroupLinks {
 public:
  explicit GroupLinks(size_t groups) : link_(groups, 0.0), touched_(groups + 1) {}
  void add(int group, double w) {
    double& link = link_[static_cast<size_t>(group)];
    touched_[count_] = group;
    count_ += link == 0;
    link += w;
  }
  double operator[](int group) const { return link_[static_cast<size_t>(group)]; }
  std::span<const int> touched() const { return {touched_.data(), count_}; }
  void clear() {
    for (size_t i = 0; i < count_; ++i) link_[static_cast<size_t>(touched_[i])] = 0;
    count_ = 0;
  }

 private:
  std::vector<double> link_;
  std::vector<int> touched_;
  size_t count_ = 0;
};

// True when `score` beats `best` (held by group `best_group`): higher, or equal and lower.
bool better(double score, int group, double best, int best_group) {
  if (score > best + kTie) return true;
  return score >= best - kTie && group < best_group;
}

// Moves nodes to the cluster that raises the modularity most until no move helps. The
// nodes wait in a queue, first in index order; when a node moves, its neighbours outside
// its new cluster join the end of the queue (in index order) unless already waiting. A
// node leaves its cluster only for a strict gain.
void move_nodes(const Graph& g, std::vector<int>& cluster) {
  const size_t n = cluster.size();
  std::vector<double> cluster_degree(n, 0.0);
  std::vector<int> members(n, 0);
  for (size_t u = 0; u < n; ++u) {
    cluster_degree[static_cast<size_t>(cluster[u])] += g.degree[u];
    ++members[static_cast<size_t>(cluster[u])];
  }
  std::set<int> empty;
  for (size_t c = 0; c < n; ++c)
    if (members[c] == 0) empty.insert(static_cast<int>(c));
  // The queue as a ring: a node waits at most once, so n places hold it.
  std::vector<size_t> queue(n);
  std::iota(queue.begin(), queue.end(), size_t{0});
  size_t head = 0, waiting_count = n;
  std::vector<char> waiting(n, 1);
  GroupLinks links(n);
  while (waiting_count > 0) {
    const size_t u = queue[head];
    head = head + 1 == n ? 0 : head + 1;
    --waiting_count;
    waiting[u] = 0;
    const int own = cluster[u];
    for (size_t e = g.start[u]; e < g.start[u + 1]; ++e)
      links.add(cluster[static_cast<size_t>(g.neighbour[e])], g.weight[e]);
    cluster_degree[static_cast<size_t>(own)] -= g.degree[u];
    --members[static_cast<size_t>(own)];
    const double share = g.resolution * g.degree[u] / g.total;
    const auto score = [&](int c) { return links[c] - share * cluster_degree[static_cast<size_t>(c)]; };
    const double stay = score(own);
    int best = own;
    double best_score = stay;
    const auto consider = [&](int c, double s) {
      if (s > stay + kTie && (best == own || better(s, c, best_score, best))) {
        best = c;
        best_score = s;
      }
    };
    for (int c : links.touched())
      if (c != own) consider(c, score(c));
    // A cluster of its own, which scores 0, when the node's cluster keeps other nodes.
    if (members[static_cast<size_t>(own)] > 0 && !empty.empty()) consider(*empty.begin(), 0.0);
    links.clear();
    cluster[u] = best;
    cluster_degree[static_cast<size_t>(best)] += g.degree[u];
    ++members[static_cast<size_t>(best)];
    if (best == own) continue;
    empty.erase(best);
    if (members[static_cast<size_t>(own)] == 0) empty.insert(own);
    for (size_t e = g.start[u]; e < g.start[u + 1]; ++e) {
      const size_t v = static_cast<size_t>(g.neighbour[e]);
      if (!waiting[v] && cluster[v] != best) {
        waiting[v] = 1;
        const size_t tail = head + waiting_count;
        queue[tail >= n ? tail - n : tail] = v;
        ++waiting_count;
      }
    }
  }
}

// Splits every cluster into parts: each node starts alone, and a node still alone joins
// the part of its own cluster that raises the modularity most, when both it and the part
// are well connected to the rest of the cluster. Returns the part of every node.
std::vector<int> refine(const Graph& g, const std::vector<int>& cluster) {
  const size_t n = cluster.size();
  std::vector<int> part(n);
  std::iota(part.begin(), part.end(), 0);
  std::vector<double> part_degree = g.degree;
  std::vector<int> part_size(n, 1);
  std::vector<double> cluster_degree(n, 0.0);
  // The links inside each cluster, kept once so that the nodes visit only those. A node's
  // links are each written to a list of its own and kept by moving on past them, without
  // a branch, then the kept ones appended. Its links into the rest of its cluster are their
  // sum.
  std::vector<size_t> inner_start(n + 1, 0);
  std::vector<int> inner;
  std::vector<double> inner_weight;
  size_t most = 0;
  for (size_t u = 0; u < n; ++u) most = std::max(most, g.start[u + 1] - g.start[u]);
  std::vector<int> node_inner(most);
  std::vector<double> node_weight(most);
  std::vector<double> node_out(n, 0.0);
  for (size_t u = 0; u < n; ++u) {
    cluster_degree[static_cast<size_t>(cluster[u])] += g.degree[u];
    size_t at = 0;
    for (size_t e = g.start[u]; e < g.start[u + 1]; ++e) {
      node_inner[at] = g.neighbour[e];
      node_weight[at] = g.weight[e];
      at += cluster[static_cast<size_t>(g.neighbour[e])] == cluster[u];
    }
    double out = 0;
    for (size_t e = 0; e < at; ++e) out += node_weight[e];
    node_out[u] = out;
    const auto kept = static_cast<std::ptrdiff_t>(at);
    inner.insert(inner.end(), node_inner.begin(), node_inner.begin() + kept);
    inner_weight.insert(inner_weight.end(), node_weight.begin(), node_weight.begin() + kept);
    inner_start[u + 1] = inner.size();
  }
  std::vector<double> part_out = node_out;  // a part's links into the rest of its cluster
  const auto well_connected = [&](double out, double degree, size_t c) {
    return out >= g.resolution * degree * (cluster_degree[c] - degree) / g.total - kTie;
  };
  GroupLinks links(n);
  for (size_t u = 0; u < n; ++u) {
    const size_t c = static_cast<size_t>(cluster[u]);
    if (part_size[static_cast<size_t>(part[u])] != 1 || !well_connected(node_out[u], g.degree[u], c)) continue;
    for (size_t e = inner_start[u]; e < inner_start[u + 1]; ++e)
      links.add(part[static_cast<size_t>(inner[e])], inner_weight[e]);
    int best = -1;
    double best_score = 0;
    for (int p : links.touched()) {
      const size_t q = static_cast<size_t>(p);
      if (!well_connected(part_out[q], part_degree[q], c)) continue;
      const double s = links[p] - g.resolution * g.degree[u] * part_degree[q] / g.total;
      if (s > kTie && (best < 0 || better(s, p, best_score, best))) {
        best = p;
        best_score = s;
      }
    }
    if (best >= 0) {
      const size_t b = static_cast<size_t>(best);
      part_out[b] += node_out[u] - 2 * links[best];
      part_degree[b] += g.degree[u];
      ++part_size[b];
      part_size[static_cast<size_t>(part[u])] = 0;
      part[u] = best;
    }
    links.clear();
  }
  return part;
}

// One node per group (`group` numbered 0 to groups - 1): the weights between groups
// summed, the weights inside a group its self weight.
Graph aggregate(const Graph& g, const std::vector<int>& group, int groups) {
  std::vector<std::vector<size_t>> members(static_cast<size_t>(groups));
  for (size_t u = 0; u < group.size(); ++u) members[static_cast<size_t>(group[u])].push_back(u);
  Graph a;
  a.self.assign(static_cast<size_t>(groups), 0.0);
  a.degree.assign(static_cast<size_t>(groups), 0.0);
  a.total = g.total;
  a.resolution = g.resolution;
  GroupLinks links(static_cast<size_t>(groups));
  std::vector<int> order;
  for (int p = 0; p < groups; ++p) {
    const size_t pi = static_cast<size_t>(p);
    for (size_t u : members[pi]) {
      a.self[pi] += g.self[u];
      a.degree[pi] += g.degree[u];
      for (size_t e = g.start[u]; e < g.start[u + 1]; ++e) {
        const int q = group[static_cast<size_t>(g.neighbour[e])];
        if (q == p) a.self[pi] += g.weight[e];
        else links.add(q, g.weight[e]);
      }
    }
    order.assign(links.touched().begin(), links.touched().end());
    std::sort(order.begin(), order.end());
    for (int q : order) {
      a.neighbour.push_back(q);
      a.weight.push_back(links[q]);
    }
    a.start.push_back(a.neighbour.size());
    links.clear();
  }
  return a;
}

// One pass from the clusters `start` (numbered 0 to k - 1 per word): local moving,
// refinement and aggregation until the local moving leaves every node in a cluster of
// its own. Returns the cluster of every word.
std::vector<int> leiden_pass(const Graph& words, std::vector<int> start) {
  // The graph of the words itself at the first level, then the aggregated ones.
  const Graph* level = &words;
  Graph aggregated;
  std::vector<int> node_of_word(start.size());
  std::iota(node_of_word.begin(), node_of_word.end(), 0);
  std::vector<int> cluster = std::move(start);
  for (;;) {
    move_nodes(*level, cluster);
    const int clusters = compact(cluster);
    if (clusters == level->size()) break;
    std::vector<int> part = refine(*level, cluster);
    int parts = compact(part);
    // Refinement that merged nothing would give the same graph again; aggregate the
    // clusters themselves then.
    if (parts == level->size()) {
      part = cluster;
      parts = clusters;
    }
    std::vector<int> next_cluster(static_cast<size_t>(parts));
    for (size_t u = 0; u < part.size(); ++u) next_cluster[static_cast<size_t>(part[u])] = cluster[u];
    for (int& node : node_of_word) node = part[static_cast<size_t>(node)];
    aggregated = aggregate(*level, part, parts);
    level = &aggregated;
    cluster = std::move(next_cluster);
  }
  std::vector<int> word_cluster(node_of_word.size());
  for (size_t w = 0; w < node_of_word.size(); ++w)
    word_cluster[w] = cluster[static_cast<size_t>(node_of_word[w])];
  return word_cluster;
}

double graph_modularity(const Graph& g, const std::vector<int>& cluster) {
  if (g.total <= 0) return 0;
  int most = 0;
  for (int c : cluster) most = std::max(most, c);
  std::vector<double> inside(static_cast<size_t>(most) + 1, 0.0);
  std::vector<double> degree(inside.size(), 0.0);
  for (size_t u = 0; u < cluster.size(); ++u) {
    const size_t c = static_cast<size_t>(cluster[u]);
    degree[c] += g.degree[u];
    inside[c] += g.self[u];
    for (size_t e = g.start[u]; e < g.start[u + 1]; ++e)
      inside[c] += cluster[static_cast<size_t>(g.neighbour[e])] == cluster[u] ? g.weight[e] : 0.0;
  }
  double q = 0;
  for (size_t c = 0; c < inside.size(); ++c) {
    const double share = degree[c] / g.total;
    q += inside[c] / g.total - g.resolution * share * share;
  }
  return q;
}

// Numbers the clusters 1, 2, ... from the largest down; equal sizes by their first word.
int number_by_size(std::vector<int>& cluster) {
  const int count = compact(cluster);  // numbered in the order of their first word
  std::vector<int> size(static_cast<size_t>(count), 0);
  for (int c : cluster) ++size[static_cast<size_t>(c)];
  std::vector<int> order(static_cast<size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return size[static_cast<size_t>(a)] > size[static_cast<size_t>(b)];
  });
  std::vector<int> number(static_cast<size_t>(count));
  for (size_t rank = 0; rank < order.size(); ++rank) number[static_cast<size_t>(order[rank])] = static_cast<int>(rank) + 1;
  for (int& c : cluster) c = number[static_cast<size_t>(c)];
  return count;
}

}  // namespace

// Merges every cluster of fewer than `min_size` words into the cluster it has the most link
// weight with, smallest first (ties to the lower number); one without links stays.
void merge_small_clusters(const Graph& g, std::vector<int>& cluster, int min_size) {
  for (;;) {
    const int count = compact(cluster);
    std::vector<int> size(static_cast<size_t>(count), 0);
    for (int c : cluster) ++size[static_cast<size_t>(c)];
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return size[static_cast<size_t>(a)] < size[static_cast<size_t>(b)];
    });
    bool merged = false;
    for (int small : order) {
      if (size[static_cast<size_t>(small)] >= min_size) break;
      std::vector<double> link(static_cast<size_t>(count), 0.0);
      for (size_t u = 0; u < cluster.size(); ++u) {
        if (cluster[u] != small) continue;
        for (size_t e = g.start[u]; e < g.start[u + 1]; ++e)
          link[static_cast<size_t>(cluster[static_cast<size_t>(g.neighbour[e])])] += g.weight[e];
      }
      int best = -1;
      for (int c = 0; c < count; ++c)
        if (c != small && link[static_cast<size_t>(c)] > 0 &&
            (best < 0 || link[static_cast<size_t>(c)] > link[static_cast<size_t>(best)] + kTie))
          best = c;
      if (best < 0) continue;
      for (int& c : cluster)
        if (c == small) c = best;
      merged = true;
      break;
    }
    if (!merged) return;
  }
}

LinkLists link_lists(const WordNetwork& network) {
  LinkLists l;
  const size_t k = network.size();
  // The links are counted, then copied without branches: each cell is written, and kept by
  // moving on past it.
  const auto linked = [&](size_t i, size_t j, double w) { return j != i && !(w <= 0); };
  size_t links = 0;
  for (size_t i = 0; i < k; ++i) {
    const double* row = &network.cosine[i * k];
    for (size_t j = 0; j < k; ++j) links += linked(i, j, row[j]);
  }
  l.neighbour.resize(links + 1);
  l.weight.resize(links + 1);
  l.start.reserve(k + 1);
  size_t at = 0;
  for (size_t i = 0; i < k; ++i) {
    const double* row = &network.cosine[i * k];
    for (size_t j = 0; j < k; ++j) {
      l.neighbour[at] = static_cast<int>(j);
      l.weight[at] = row[j];
      at += linked(i, j, row[j]);
    }
    l.start.push_back(at);
  }
  l.neighbour.resize(links);
  l.weight.resize(links);
  return l;
}

Clustering find_clusters(const WordNetwork& network, const ClusterOptions& options) {
  return find_clusters(link_lists(network), options);
}

Clustering find_clusters(LinkLists links, const ClusterOptions& options) {
  const size_t k = links.size();
  Graph words = word_graph(std::move(links));
  words.resolution = options.resolution;
  std::vector<int> best(k);
  std::iota(best.begin(), best.end(), 0);
  double best_q = graph_modularity(words, best);
  if (words.total > 0) {
    for (int pass = 0; pass < kMaxPasses; ++pass) {
      std::vector<int> next = leiden_pass(words, best);
      const double q = graph_modularity(words, next);
      if (q <= best_q + kTie) break;
      const double gain = q - best_q;
      best = std::move(next);
      best_q = q;
      if (gain < kNegligibleGain * q) break;
    }
  }
  if (options.min_cluster_size > 1) {
    merge_small_clusters(words, best, options.min_cluster_size);
    best_q = graph_modularity(words, best);
  }
  Clustering result;
  result.count = number_by_size(best);
  result.cluster = std::move(best);
  result.modularity = best_q;
  return result;
}

double modularity(const WordNetwork& network, const std::vector<int>& cluster) {
  return graph_modularity(word_graph(link_lists(network)), cluster);
}

}  // namespace hl
