// "Phone Number" in the "Menu" soft key: the number of the device's cellular line in a message box
// captioned "Phone Number", and nothing at all when the device has no such line or no number on it.
#include <gmock/gmock.h>

#include "tests/options/options_fixture.h"

namespace options_test {
namespace {

// A line as registry.reg holds it: its name and the numbers of its addresses (REG_MULTI_SZ bytes).
std::string LineSection(int index, const std::string& name, const std::vector<std::string>& addresses) {
    std::string bytes;
    auto add = [&](unsigned char c) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x", c);
        bytes += (bytes.empty() ? "" : ",") + std::string(hex);
    };
    for (const std::string& address : addresses) {
        for (char c : address) add(static_cast<unsigned char>(c)), add(0);
        add(0), add(0);
    }
    add(0), add(0);
    return "[HKEY_LOCAL_MACHINE\\Software\\Device\\Telephony\\Lines\\" + std::to_string(index) +
           "]\n\"Name\"=" + Quoted(name) + "\n\"Addresses\"=hex(7):" + bytes + "\n\n";
}

using OwnNumber = OptionsTest;

TEST_F(OwnNumber, the_cellular_lines_number_is_shown_and_a_missing_one_shows_nothing) {
    const struct {
        const char* name;
        std::string lines;
        const char* shown;  // the message box's text, or null for no message box
    } cases[] = {
        {"third",
         LineSection(0, "Modem", {"111"}) + LineSection(1, "Cellular", {"222"}) +
             LineSection(2, "Cellular Line", {"+819012345678", "333"}),
         "+819012345678"},
        {"none", "", nullptr},
        {"other-names", LineSection(0, "cellular line", {"111"}) + LineSection(1, "Cellular Line 2", {"222"}),
         nullptr},
        {"no-address", LineSection(0, "Cellular Line", {""}), nullptr},
    };
    for (const auto& c : cases) {
        const fs::path device = MakeDevice(c.name, c.lines);
        const std::string shown = (root_ / (std::string(c.name) + ".txt")).string();
        const Outcome run = Run(device, OpenMenuItem("Phone Number") + "dump " + shown + "\n");
        ASSERT_EQ(run.exitCode, 0) << c.name << run.errors;
        const std::vector<std::string> boxes = Events(device, "\"message-box\"");
        if (c.shown == nullptr) {
            EXPECT_TRUE(boxes.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_THAT(boxes[0], ::testing::HasSubstr("\"caption\":\"Phone Number\"")) << c.name;
        EXPECT_THAT(boxes[0], ::testing::HasSubstr(std::string("\"text\":\"") + c.shown + "\"")) << c.name;
        EXPECT_TRUE(ReadDump(shown).HasText(c.shown)) << c.name;
    }
}

}  // namespace
}  // namespace options_test
