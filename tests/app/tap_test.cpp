// A tap and a tap-and-hold on a row of the contact list: one opens the contact window, the other the
// direct-dial menu, and DIRECT_DIAL 1 swaps them.
#include "tests/app/jvk_run.h"

namespace {

using namespace jvk_test;
using ::testing::HasSubstr;

TEST_F(JvkRun, tap_and_hold_on_a_row_open_the_contact_or_its_numbers_by_direct_dial) {
    struct Case {
        int directDial;
        const char* gesture;  // a script command at the first row
        bool opensContact;    // else the direct-dial menu
    } cases[] = {
        {0, "tap", true},
        {0, "hold", false},
        {1, "tap", false},
        {1, "hold", true},
    };
    for (const Case& c : cases) {
        const std::string device = std::string(c.gesture) + std::to_string(c.directDial);
        PresetSettings(device, "\"DIRECT_DIAL\"=dword:0000000" + std::to_string(c.directDial) + "\n");
        Import(device, 2);
        const std::string dump = File(device + ".txt");
        Outcome run =
            RunScript(device, "settle\n" + std::string(c.gesture) + " 100 79\nsettle\ndump " + dump + "\n");
        ASSERT_EQ(run.exitCode, 0) << device << run.errors;
        const std::string shown = Read(dump);
        if (c.opensContact) {
            ASSERT_TRUE(WindowLine(shown, "JVK_CONTACT_MAIN")) << device << shown;
            EXPECT_THAT(*WindowLine(shown, "JVK_CONTACT_MAIN"), HasSubstr("visible foreground")) << device;
            EXPECT_FALSE(WindowRect(shown, "PopupMenu")) << device;
        } else {
            const std::optional<Rect> menu = WindowRect(shown, "PopupMenu");
            ASSERT_TRUE(menu) << device << shown;
            EXPECT_TRUE(TextRect(shown, "090-1111-0000 (Mobile)", menu)) << device << shown;
            EXPECT_FALSE(WindowLine(shown, "JVK_CONTACT_MAIN")) << device;
        }
    }
}

}  // namespace
