#include "import/byte_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace hl::import {
namespace {

// Each special byte at every position of texts around the 16-byte blocks' edges, so that
// the block loop, the byte after a block and the tail all see it.
TEST(ByteScan, FindsEachSpecialByteAtEveryPosition) {
  const struct {
    std::string_view bytes;
    bool text, ascii;
  } cases[] = {
      {"\"", false, true}, {",", false, true},   {"\r", true, true},
      {"\n", true, true},    {"\t", true, true},    {"\x7f", true, true},
      {"<", true, true},    {"&", true, true},     {"\xc2\xa0", true, false},
      {"  ", true, true},   {"\xc3\xa9", false, false}, {"a", false, true},
  };
  for (const auto& c : cases) {
    for (size_t size : {size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{31}, size_t{33}, size_t{48}}) {
      for (size_t at = 0; at + c.bytes.size() <= size; ++at) {
        std::string s(size, 'x');
        s.replace(at, c.bytes.size(), c.bytes);
        SCOPED_TRACE(testing::Message() << "byte " << int(static_cast<unsigned char>(c.bytes[0])) << " at "
                                        << at << " of " << size);
        EXPECT_EQ(has_text_special(s), c.text);
        EXPECT_EQ(is_ascii(s), c.ascii);
      }
    }
  }
  EXPECT_FALSE(has_text_special(std::string(40, 'x') + " y " + std::string(20, 'z')));
  EXPECT_TRUE(is_ascii(""));
}

TEST(ByteScan, CountsCodePointsOverManyBlocks) {
  EXPECT_EQ(utf8_code_points(""), 0u);
  EXPECT_EQ(utf8_code_points("caf\xc3\xa9"), 4u);
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "\xc3\xa9\xe2\x80\x93\xf0\x9f\x98\x80z";  // 4 characters, 10 bytes
  EXPECT_EQ(utf8_code_points(text), 8000u);  // past the 255 blocks after which lanes are summed
  EXPECT_EQ(utf8_code_points(text.substr(2)), 8000u - 1);
}

}  // namespace
}  // namespace hl::import
