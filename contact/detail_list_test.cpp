// What a detail row draws: its line cut to the drawing buffer, never past it, never between the halves of
// a surrogate pair.
#include "contact/detail_list.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/wide.h"
#include "store/contact_tables.h"

namespace {

TEST(DetailDrawText, cuts_long_lines_to_the_buffer_and_keeps_pairs_whole) {
    const std::u16string pair = u"\U0001F600";  // two UTF-16 units
    struct Case {
        std::u16string line;
        std::u16string drawn;
    } cases[] = {
        // line                                                 what is drawn
        {u"Web page\nhttp://example.com", u"Web page\nhttp://example.com"},
        {std::u16string(255, u'a'), std::u16string(255, u'a')},
        {std::u16string(256, u'a'), std::u16string(255, u'a')},
        {std::u16string(1023, u'b'), std::u16string(255, u'b')},
        {std::u16string(254, u'c') + pair + u"d", std::u16string(254, u'c')},
        {std::u16string(253, u'c') + pair + u"d", std::u16string(253, u'c') + pair},
        {u"", u""},
    };
    for (const Case& c : cases) {
        DetailLines.DetailLineCount = 1;
        ASSERT_TRUE(WideCopy(DetailLines.Lines[0].Text, DetailTextCapacity, c.line));
        WCHAR text[DetailDrawCapacity];  // a write past it is caught by the sanitized build
        DetailDrawText(0, text);
        EXPECT_EQ(std::u16string(text), c.drawn) << c.line.size();
    }
    WCHAR beyond[DetailDrawCapacity];
    DetailDrawText(1, beyond);  // a row without a line draws nothing
    EXPECT_EQ(beyond[0], 0);
}

}  // namespace
