#include "platform/formats/ntx.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <stdexcept>

#include "platform/formats/little_endian.h"

namespace hl {

namespace {

struct Item {
  uint32_t left = 0;  ///< file offset of the page of smaller keys; 0 in a leaf
  int64_t recno = 0;
};

/// One level's list of items and the page right of its last item.
struct Level {
  std::vector<Item> items;
  uint32_t trailing = 0;
};

class PageWriter {
 public:
  PageWriter(std::string_view keys, size_t key_size, int max)
      : keys_(keys), key_size_(key_size), max_(max) {}

  /// Appends a page holding `items` with `right` as its rightmost child; its offset.
  uint32_t add(const Item* items, size_t count, uint32_t right, std::string& file) const {
    const uint32_t offset = uint32_t(file.size());
    std::string page(ntx::kPageSize, '\0');
    const size_t item_size = key_size_ + ntx::kItemHeader;
    const size_t first_slot = 2 + 2 * size_t(max_ + 1);
    put_u16(page, 0, uint32_t(count));
    for (int i = 0; i <= max_; ++i) put_u16(page, 2 + 2 * size_t(i), uint32_t(first_slot + i * item_size));
    for (size_t i = 0; i < count; ++i) {
      size_t slot = first_slot + i * item_size;
      put_u32(page, slot, items[i].left);
      put_u32(page, slot + 4, uint32_t(items[i].recno));
      std::memcpy(&page[slot + ntx::kItemHeader],
                  keys_.data() + size_t(items[i].recno - 1) * key_size_, key_size_);
    }
    // The extra slot carries only the rightmost child: record 0 and a zero key.
    put_u32(page, first_slot + count * item_size, right);
    file += page;
    return offset;
  }

 private:
  std::string_view keys_;
  size_t key_size_;
  int max_;
};

}  // namespace

int ntx_max_items(size_t key_size) {
  int max = int((ntx::kPageSize - 2) / (key_size + 10)) - 1;
  if (max > 2 && max % 2 == 1) --max;
  return max >= 2 ? max : 0;
}

// The pages of each level of the bulk build below, the root last.
uint64_t ntx_file_size(uint64_t key_count, size_t key_size) {
  const uint64_t max = uint64_t(ntx_max_items(key_size));
  if (max == 0) return 0;
  uint64_t pages = 1;  // the header page
  uint64_t n = key_count;
  while (n > max) {
    const uint64_t k = (n + 1 + max) / (max + 1);
    pages += k;
    n = k - 1;
  }
  return (pages + 1) * ntx::kPageSize;
}

std::vector<int64_t> ntx_key_order(std::string_view keys, size_t key_size) {
  const size_t n = key_size == 0 ? 0 : keys.size() / key_size;
  std::vector<int64_t> order(n);
  std::iota(order.begin(), order.end(), int64_t(1));
  auto key = [&](int64_t recno) { return keys.data() + size_t(recno - 1) * key_size; };
  std::stable_sort(order.begin(), order.end(), [&](int64_t a, int64_t b) {
    return std::memcmp(key(a), key(b), key_size) < 0;
  });
  return order;
}

std::string ntx_file(std::string_view keys, size_t key_size, const std::vector<int64_t>& order,
                     std::string_view expression) {
  const int max = ntx_max_items(key_size);
  if (max == 0) throw std::invalid_argument("index key too long");
  if (ntx_file_size(order.size(), key_size) > ntx::kMaxFileSize)
    throw std::length_error("index past the offsets of its pages");
  PageWriter writer(keys, key_size, max);
  std::string file(ntx::kPageSize, '\0');

  Level level;
  for (int64_t recno : order) level.items.push_back({0, recno});
  // Bulk build: split each level into k pages with k - 1 separators lifted above it.
  uint32_t root = 0;
  for (;;) {
    const size_t n = level.items.size();
    if (n <= size_t(max)) {
      root = writer.add(level.items.data(), n, level.trailing, file);
      break;
    }
    const size_t k = (n + 1 + size_t(max)) / size_t(max + 1);  // ceil((n+1)/(max+1))
    const size_t spread = n - (k - 1);
    Level up;
    size_t at = 0;
    for (size_t page = 0; page < k; ++page) {
      const size_t count = spread / k + (page < spread % k ? 1 : 0);
      const bool last = page + 1 == k;
      // The page's rightmost child is the left child of the separator after it.
      const uint32_t right = last ? level.trailing : level.items[at + count].left;
      const uint32_t offset = writer.add(&level.items[at], count, right, file);
      at += count;
      if (last) {
        up.trailing = offset;
      } else {
        up.items.push_back({offset, level.items[at].recno});
        ++at;
      }
    }
    level = std::move(up);
  }

  put_u16(file, 0, ntx::kSignature);
  put_u16(file, 2, ntx::kFreshVersion);
  put_u32(file, 4, root);
  put_u32(file, 8, 0);
  put_u16(file, 12, uint32_t(key_size + ntx::kItemHeader));
  put_u16(file, 14, uint32_t(key_size));
  put_u16(file, 16, 0);
  put_u16(file, 18, uint32_t(max));
  put_u16(file, 20, uint32_t(max / 2));
  std::string_view text = expression.substr(0, ntx::kExpressionBytes - 1);
  std::memcpy(&file[ntx::kExpressionOffset], text.data(), text.size());
  return file;
}

}  // namespace hl
