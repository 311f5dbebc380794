#include "import/duplicates.h"

#include <algorithm>

namespace hl::import {

namespace {
uint64_t fnv1a(uint64_t h, std::string_view s) {
  for (char c : s) {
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
    h = fnv1a(h, "\n");
    h = fnv1a(h, year);
  } else {
    return 0;
  }
  return h == 0 ? 1 : h;
}

void Duplicates::add(uint64_t hash, uint32_t line) {
  if (hash != 0) entries_.push_back({uint32_t(hash >> 32), uint32_t(hash), line});
}

std::vector<bool> Duplicates::resolve(uint32_t lines, const Lengths& lengths) {
  std::vector<bool> dropped(lines, false);
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    return a.hash() != b.hash() ? a.hash() < b.hash() : a.line < b.line;
  });
  // The lines that share an identity with another, and their lengths.
  std::vector<uint32_t> copies;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const bool same_as_next = i + 1 < entries_.size() && entries_[i + 1].hash() == entries_[i].hash();
    const bool same_as_previous = i > 0 && entries_[i - 1].hash() == entries_[i].hash();
    if (same_as_next || same_as_previous) copies.push_back(entries_[i].line);
  }
  if (copies.empty()) return dropped;
  std::sort(copies.begin(), copies.end());
  const std::vector<uint32_t> length = lengths(copies);
  auto length_of = [&](uint32_t line) {
    return length[size_t(std::lower_bound(copies.begin(), copies.end(), line) - copies.begin())];
  };
  for (size_t start = 0; start < entries_.size();) {
    size_t end = start + 1;
    while (end < entries_.size() && entries_[end].hash() == entries_[start].hash()) ++end;
    if (end - start > 1) {
      size_t kept = start;  // the longest; the first of equal ones, as lines are in order
      for (size_t i = start + 1; i < end; ++i)
        if (length_of(entries_[i].line) > length_of(entries_[kept].line)) kept = i;
      for (size_t i = start; i < end; ++i)
        if (i != kept) dropped[entries_[i].line] = true;
    }
    start = end;
  }
  std::deque<Entry>().swap(entries_);
  return dropped;
}

}  // namespace hl::import
