#include "import/duplicates.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace hl::import {

namespace {
uint64_t fnv1a(uint64_t h, std::string_view s) {
  for (char c : s) {
    // The cast keeps bytes from 0x80 up from being sign-extended, which would flip the upper bits
    // of h.
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  return h;
}
}  // namespace

uint64_t identity_hash(std::string_view doi, std::string_view title_key, std::string_view year) {
  uint64_t h = 0xcbf29ce484222325ULL;
  if (!doi.empty()) {
    h = fnv1a(h, "doi\n");
    h = fnv1a(h, doi);
  } else if (!title_key.empty()) {
    h = fnv1a(h, "title\n");
    h = fnv1a(h, title_key);
    // Separates title from year: without it "top1" with "999" and "top" with "1999" would hash the
    // same bytes.
    h = fnv1a(h, "\n");
    h = fnv1a(h, year);
  } else {
    return 0;
  }
  // 0 means no identity to add(), so a real hash of 0 becomes 1.
  return h == 0 ? 1 : h;
}

void Duplicates::add(uint64_t doi, uint64_t title) {
  if ((lines_ & (kBlock - 1)) == 0) {
    blocks_.emplace_back();
    blocks_.back().reserve(kBlock);
  }
  blocks_.back().push_back({doi, title});
  ++lines_;
}

std::vector<uint32_t> Duplicates::resolve(const Lengths& lengths) {
  std::vector<uint32_t> stays(lines_);
  std::iota(stays.begin(), stays.end(), 0u);
  std::vector<uint32_t> order;
  // The lines of one hash in runs, in line order within each.
  auto runs = [&](uint64_t Entry::*hash, auto each_run) {
    order.clear();
    for (uint32_t l = 0; l < lines_; ++l)
      if (entry(l).*hash != 0) order.push_back(l);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      const uint64_t ha = entry(a).*hash, hb = entry(b).*hash;
      return ha != hb ? ha < hb : a < b;
    });
    for (size_t start = 0; start < order.size();) {
      size_t end = start + 1;
      while (end < order.size() && entry(order[end]).*hash == entry(order[start]).*hash) ++end;
      if (end - start > 1) each_run(order.data() + start, order.data() + end);
      start = end;
    }
  };
  // The same DOI: one work, under its first line.
  runs(&Entry::doi, [&](const uint32_t* begin, const uint32_t* end) {
    for (const uint32_t* l = begin + 1; l < end; ++l) stays[*l] = *begin;
  });
  // The same title and year: the lines without a DOI join the first line with one (its
  // work), or else the first of them; lines with a DOI keep the work their DOI makes.
  runs(&Entry::title, [&](const uint32_t* begin, const uint32_t* end) {
    const uint32_t* anchor = std::find_if(begin, end, [&](uint32_t l) { return entry(l).doi != 0; });
    const uint32_t work = anchor != end ? stays[*anchor] : *begin;
    for (const uint32_t* l = begin; l < end; ++l)
      if (entry(*l).doi == 0) stays[*l] = work;
  });
  std::vector<uint32_t>().swap(order);
  // The lines of works with copies, measured; the richest of each work stays.
  std::vector<bool> copied(lines_, false);
  for (uint32_t l = 0; l < lines_; ++l)
    if (stays[l] != l) copied[l] = copied[stays[l]] = true;
  std::vector<uint32_t> copies;
  for (uint32_t l = 0; l < lines_; ++l)
    if (copied[l]) copies.push_back(l);
  if (copies.empty()) {
    std::vector<std::vector<Entry>>().swap(blocks_);
    return stays;
  }
  const std::vector<uint32_t> length = lengths(copies);
  std::unordered_map<uint32_t, size_t> best;  // a work's first line: the copy that stays, in `copies`
  for (size_t i = 0; i < copies.size(); ++i) {
    auto [at, fresh] = best.try_emplace(stays[copies[i]], i);
    if (fresh) continue;
    const size_t b = at->second;
    const bool doi = entry(copies[i]).doi != 0, best_doi = entry(copies[b]).doi != 0;
    if (length[i] > length[b] || (length[i] == length[b] && doi && !best_doi)) at->second = i;
  }
  for (uint32_t l : copies) stays[l] = copies[best.at(stays[l])];
  std::vector<std::vector<Entry>>().swap(blocks_);
  return stays;
}

}  // namespace hl::import
