#include "src/lib/valid_utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace dad::host {
namespace {

// Each sequence alone, and again after ASCII runs of every length around the sixteen
// bytes read at a time, so that a sequence at any offset of a run is still judged.
TEST(ValidUtf8, JudgesEverySequenceWhereverItStands) {
  struct Case {
    const char* name;
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"ascii", "plain {\"text\"}", true},
      {"two bytes", "\xC3\xA9", true},
      {"three bytes", "\xE2\x82\xAC", true},
      {"four bytes", "\xF0\x9F\x98\x80", true},
      {"the replacement character itself", "\xEF\xBF\xBD", true},
      {"largest code point", "\xF4\x8F\xBF\xBF", true},
      {"lone continuation", "\x80", false},
      {"overlong slash", "\xC0\xAF", false},
      {"overlong three bytes", "\xE0\x80\xAF", false},
      {"encoded surrogate", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"cut off", "\xE2\x82", false},
      {"lead byte then ascii", "\xC3" "a", false},
      {"byte FF", "\xFF", false},
  };
  for (const Case& c : cases) {
    for (std::size_t before : {0, 1, 7, 8, 15, 16, 17, 31, 32, 33}) {
      for (std::size_t after : {0, 1, 16, 40}) {
        SCOPED_TRACE(::testing::Message() << c.name << ", " << before << " ASCII bytes before, " << after << " after");
        EXPECT_EQ(isValidUtf8(std::string(before, 'A') + c.bytes + std::string(after, 'z')), c.valid);
      }
    }
  }
  EXPECT_TRUE(isValidUtf8(""));
  EXPECT_FALSE(isValidUtf8(std::string(1000, 'A') + "\xC3\xA9" + std::string(1000, 'B') + "\x80"));
}

}  // namespace
}  // namespace dad::host
