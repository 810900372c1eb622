// The full load's rows keep every text whole across the blocks they are decoded into.
#include "platform/store/contact_summaries.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/wide.h"

namespace {

TEST(contact_summaries, texts_stay_whole_across_blocks) {
    // Enough texts to fill several blocks, one longer than a block, and non-ASCII ones between them.
    ContactSummaries rows;
    std::vector<std::string> expected;
    const std::string longText(200 * 1024, 'x');
    for (int i = 0; i < 3000; ++i) {
        rows.AddRow(static_cast<CEOID>(i + 1));
        for (std::size_t t = 0; t < kSummaryTextCount; ++t) {
            std::string text = t == 3 ? "" : "name " + std::to_string(i) + (t % 2 ? " 山田 😀" : " Smith");
            if (i == 1500 && t == 0) text = longText;
            rows.SetText(t, text);
            expected.push_back(text);
        }
    }
    ASSERT_EQ(rows.size(), 3000u);
    std::size_t k = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(rows.Oid(r), r + 1);
        for (std::size_t t = 0; t < kSummaryTextCount; ++t, ++k) {
            const std::u16string_view text = rows.Text(r, t);
            ASSERT_EQ(text, FromUtf8(expected[k])) << "row " << r << " text " << t;
            ASSERT_EQ(text.data()[text.size()], u'\0');  // handed out as a C string as well
        }
    }
}

TEST(contact_summaries, malformed_and_missing_texts) {
    ContactSummaries rows;
    rows.AddRow(7);
    rows.SetText(0, "a\xC3(b\xF0\x9F");  // a cut sequence in the middle and at the end
    rows.SetText(2, std::string("nul\0inside", 10));
    EXPECT_EQ(rows.Text(0, 0), u"a\uFFFD(b\uFFFD");
    EXPECT_EQ(rows.Text(0, 1), u"");
    EXPECT_EQ(rows.Text(0, 2), std::u16string_view(u"nul\0inside", 10));
    rows.Clear();
    EXPECT_EQ(rows.size(), 0u);
}

}  // namespace
