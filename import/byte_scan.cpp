/*
 * Three scans of a string share one shape: where SSE2 is there, a block loop takes 16 bytes at a
 * time, and a plain loop goes on from the same index for the rest, or for the whole text
 * elsewhere. Both loops must judge a byte alike, so a change to text_special() needs the same
 * change in the block loop of has_text_special().
 */
#include "import/byte_scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hl::import {

namespace {

// 0xC2 counts whatever follows it, so `®` (C2 AE) is special and `é` (C3 A9) is not.
bool text_special(unsigned char c, unsigned char next, bool has_next) {
  return c < 0x20 || c == 0x7F || c == '<' || c == '&' || c == 0xC2 || (c == ' ' && has_next && next == ' ');
}

#if defined(__SSE2__)
__m128i load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
__m128i splat(char c) { return _mm_set1_epi8(c); }
#endif

}  // namespace

bool is_ascii(std::string_view s) {
  size_t i = 0;
#if defined(__SSE2__)
  __m128i any = _mm_setzero_si128();
  // The blocks are only ORed together here; their high bits are tested once after the loop, so an
  // early non-ASCII byte does not end it.
  for (; i + 16 <= s.size(); i += 16) any = _mm_or_si128(any, load(s.data() + i));
  if (_mm_movemask_epi8(any) != 0) return false;
#endif
  for (; i < s.size(); ++i)
    if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
  return true;
}

bool has_text_special(std::string_view s) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i low = splat(0x1F), del = splat(0x7F), lt = splat('<'), amp = splat('&'),
                c2 = splat(static_cast<char>(0xC2)), space = splat(' ');
  // Each block of 16 with the byte after it, for two spaces across the blocks' edge.
  for (; i + 17 <= s.size(); i += 16) {
    const __m128i v = load(s.data() + i);
    const __m128i after = load(s.data() + i + 1);
    // An unsigned `v <= 0x1F`, which SSE2 has no byte comparison for: 0x09 stays 0x09 under the
    // minimum and matches, 0xC3 becomes 0x1F and does not.
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, low), v);
    const __m128i marks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, del), _mm_cmpeq_epi8(v, lt)),
                                       _mm_or_si128(_mm_cmpeq_epi8(v, amp), _mm_cmpeq_epi8(v, c2)));
    const __m128i spaces = _mm_and_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(after, space));
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(control, marks), spaces)) != 0) return true;
  }
#endif
  // After the block loop 1 to 16 bytes of a non-empty text are left, since a block needs a 17th
  // byte for `after`: 32 bytes make one block and a tail of 16.
  for (; i < s.size(); ++i) {
    const bool has_next = i + 1 < s.size();
    if (text_special(static_cast<unsigned char>(s[i]), has_next ? static_cast<unsigned char>(s[i + 1]) : 0, has_next))
      return true;
  }
  return false;
}

size_t utf8_code_points(std::string_view s) {
  size_t continuing = 0;
  size_t i = 0;
#if defined(__SSE2__)
  // A continuation byte is 10xxxxxx: as a signed byte, below -64. Each lane counts them
  // (a match is -1) for at most 255 blocks before the lanes are summed.
  const __m128i limit = splat(static_cast<char>(-64));
  while (i + 16 <= s.size()) {
    __m128i lanes = _mm_setzero_si128();
    for (int blocks = 0; blocks < 255 && i + 16 <= s.size(); ++blocks, i += 16)
      lanes = _mm_sub_epi8(lanes, _mm_cmplt_epi8(load(s.data() + i), limit));
    // Adds up the eight lanes of each half, at most 8 * 255 = 2040, into two 64-bit sums, which
    // are read separately below.
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    continuing += size_t(_mm_cvtsi128_si64(sums)) + size_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  }
#endif
  for (; i < s.size(); ++i) continuing += (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
  return s.size() - continuing;
}

}  // namespace hl::import
