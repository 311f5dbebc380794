/*
 * Turns the bytes of an index file into a flat list of keys and record numbers. read_ntx() checks
 * the size and the header page, then a Walk follows child offsets down from the root and appends
 * entries as it goes. The first failed check stores its reason and unwinds the recursion with
 * false, and the partly filled index is dropped.
 */
#include "platform/formats/ntx_read.h"

#include <set>

#include "platform/formats/little_endian.h"
#include "platform/formats/ntx.h"

namespace hl {

namespace {

class Walk {
 public:
  Walk(std::string_view file, NtxIndex& index) : file_(file), index_(index) {}

  // In key order: each item's left child, then the item; last the rightmost child.
  bool page(uint32_t offset, int depth) {
    if (depth > kMaxDepth) return fail("deeper than any index");
    // Offset 0 is the header page, so it cannot be a tree page.
    if (offset == 0 || offset % ntx::kPageSize != 0 || offset + ntx::kPageSize > file_.size())
      return fail("page offset " + std::to_string(offset) + " outside the file");
    // Stops cycles as well as children shared by two parents, which would list their entries
    // twice.
    if (!seen_.insert(offset).second) return fail("page " + std::to_string(offset) + " twice");
    const std::string_view p = file_.substr(offset, ntx::kPageSize);
    const uint32_t count = get_u16(p, 0);
    if (count > index_.max_items) return fail("page count " + std::to_string(count));
    const size_t item_size = ntx::kItemHeader + index_.key_size;
    std::vector<uint32_t> slots;
    for (uint32_t i = 0; i <= count; ++i) {
      const uint32_t at = get_u16(p, 2 + 2 * size_t(i));
      if (at < 2 || at + item_size > ntx::kPageSize) return fail("slot outside its page");
      slots.push_back(at);
    }
    const bool leaf = get_u32(p, slots[0]) == 0;
    // With count 2 the order is child 0, item 0, child 1, item 1, child 2; the slot past the last
    // item gives only a child.
    for (uint32_t i = 0; i <= count; ++i) {
      const uint32_t left = get_u32(p, slots[i]);
      if ((left == 0) != leaf) return fail("a page with and without children");
      if (left && !page(left, depth + 1)) return false;
      if (i < count)
        index_.entries.push_back({std::string(p.substr(slots[i] + 8, index_.key_size)),
                                  get_u32(p, slots[i] + 4)});
    }
    if (leaf) {
      // The first leaf reached sets the depth that the others must match.
      if (leaf_depth_ < 0) leaf_depth_ = depth;
      if (leaf_depth_ != depth) return fail("leaves at different depths");
    }
    return true;
  }

  std::string why;

 private:
  static constexpr int kMaxDepth = 32;
  bool fail(std::string reason) {
    why = std::move(reason);
    return false;
  }
  std::string_view file_;
  NtxIndex& index_;
  std::set<uint32_t> seen_;
  int leaf_depth_ = -1;
};

}  // namespace

std::optional<NtxIndex> read_ntx(std::string_view file, std::string* why) {
  auto fail = [&](std::string reason) -> std::optional<NtxIndex> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  if (file.size() < ntx::kPageSize || file.size() % ntx::kPageSize != 0)
    return fail("size " + std::to_string(file.size()) + " is not whole pages");
  const uint32_t signature = get_u16(file, 0);
  if (signature != 3 && signature != ntx::kSignature)
    return fail("signature " + std::to_string(signature));
  NtxIndex index;
  index.key_size = uint16_t(get_u16(file, 14));
  index.max_items = uint16_t(get_u16(file, 18));
  const uint32_t item_size = get_u16(file, 12);
  if (index.key_size == 0 || item_size != index.key_size + ntx::kItemHeader)
    return fail("item size " + std::to_string(item_size) + " for keys of " +
                std::to_string(index.key_size));
  // Each of the max_items + 1 slots costs an item and a 2-byte offset. Keys of 10 bytes take 20
  // per slot, so 50 is the largest maximum accepted: 2 + 51 * 20 = 1022.
  if (index.max_items == 0 || 2 + size_t(index.max_items + 1) * (item_size + 2) > ntx::kPageSize)
    return fail("page maximum " + std::to_string(index.max_items));
  Walk walk(file, index);
  if (!walk.page(get_u32(file, 4), 0)) return fail(walk.why);
  return index;
}

}  // namespace hl
