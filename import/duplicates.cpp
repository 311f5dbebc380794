/*
 * Finds repeated records from their identity hashes alone, so different identities with equal
 * hashes would count as copies. add() gathers entries in blocks; resolve() merges the sorted
 * blocks through a heap, collects the runs of equal hashes, asks for the lengths of those lines
 * and flags all but one of each run. Every step leans on the order given by before(): hash first,
 * then line, which puts equal hashes side by side with their lines ascending. resolve() empties
 * the blocks, so it belongs after the last add().
 */
#include "import/duplicates.h"

#include <algorithm>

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

namespace {
// A template because Entry is private to Duplicates and cannot be named here, only deduced.
template <typename Entry>
bool before(const Entry& a, const Entry& b) {
  return a.hash() != b.hash() ? a.hash() < b.hash() : a.line < b.line;
}
}  // namespace

void Duplicates::add(uint64_t hash, uint32_t line) {
  if (hash == 0) return;
  if (blocks_.empty() || blocks_.back().size() == kBlock) {
    // A full block is sorted when the next entry arrives; the last one, full or not, waits for
    // resolve().
    if (!blocks_.empty()) std::sort(blocks_.back().begin(), blocks_.back().end(), before<Entry>);
    blocks_.emplace_back();
    blocks_.back().reserve(kBlock);
  }
  blocks_.back().push_back({uint32_t(hash >> 32), uint32_t(hash), line});
}

std::vector<bool> Duplicates::resolve(uint32_t lines, const Lengths& lengths) {
  std::vector<bool> dropped(lines, false);
  if (!blocks_.empty()) std::sort(blocks_.back().begin(), blocks_.back().end(), before<Entry>);
  // The blocks merged in order: the entries that share an identity with another, grouped.
  std::vector<Entry> shared;
  {
    // A heap of the blocks by their next entry.
    std::vector<std::pair<size_t, size_t>> heads;  // block, position
    // The standard heap keeps its greatest element on top, so the arguments are swapped to bring
    // up the smallest entry.
    auto later = [&](const std::pair<size_t, size_t>& a, const std::pair<size_t, size_t>& b) {
      return before(blocks_[b.first][b.second], blocks_[a.first][a.second]);
    };
    for (size_t b = 0; b < blocks_.size(); ++b)
      if (!blocks_[b].empty()) heads.push_back({b, 0});
    std::make_heap(heads.begin(), heads.end(), later);
    auto next = [&](Entry* e) {
      if (heads.empty()) return false;
      std::pop_heap(heads.begin(), heads.end(), later);
      auto& [block, position] = heads.back();
      *e = blocks_[block][position];
      if (++position < blocks_[block].size()) std::push_heap(heads.begin(), heads.end(), later);
      else heads.pop_back();
      return true;
    };
    Entry previous{};
    bool has_previous = next(&previous);
    bool previous_kept = false;
    Entry e;
    while (has_previous) {
      const bool more = next(&e);
      // For hashes 5, 5, 5, 7 the first match stores both entries, the second only the new one,
      // and 7 is left out.
      if (more && e.hash() == previous.hash()) {
        if (!previous_kept) shared.push_back(previous);
        shared.push_back(e);
        previous_kept = true;
      } else {
        previous_kept = false;
      }
      previous = e;
      has_previous = more;
    }
  }
  // Swapping with an empty vector gives the memory back before the lengths are measured; clear()
  // on its own need not.
  std::vector<std::vector<Entry>>().swap(blocks_);
  if (shared.empty()) return dropped;
  std::vector<uint32_t> copies;
  for (const Entry& e : shared) copies.push_back(e.line);
  // shared is in hash order, but lengths() wants increasing lines and length_of() searches by
  // them.
  std::sort(copies.begin(), copies.end());
  const std::vector<uint32_t> length = lengths(copies);
  auto length_of = [&](uint32_t line) {
    return length[size_t(std::lower_bound(copies.begin(), copies.end(), line) - copies.begin())];
  };
  for (size_t start = 0; start < shared.size();) {
    size_t end = start + 1;
    while (end < shared.size() && shared[end].hash() == shared[start].hash()) ++end;
    size_t kept = start;  // the longest; the first of equal ones, as lines are in order
    for (size_t i = start + 1; i < end; ++i)
      if (length_of(shared[i].line) > length_of(shared[kept].line)) kept = i;
    for (size_t i = start; i < end; ++i)
      if (i != kept) dropped[shared[i].line] = true;
    start = end;
  }
  return dropped;
}

}  // namespace hl::import
