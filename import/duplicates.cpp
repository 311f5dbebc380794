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

void Duplicates::add(uint64_t hash, uint32_t length, uint32_t line) {
  if (hash != 0) entries_.push_back({hash, length, line});
}

std::vector<bool> Duplicates::resolve(uint32_t lines) {
  std::vector<bool> dropped(lines, false);
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    if (a.hash != b.hash) return a.hash < b.hash;
    if (a.length != b.length) return a.length > b.length;
    return a.line < b.line;
  });
  for (size_t i = 1; i < entries_.size(); ++i) {
    if (entries_[i].hash == entries_[i - 1].hash) dropped[entries_[i].line] = true;
  }
  std::deque<Entry>().swap(entries_);
  return dropped;
}

}  // namespace hl::import
