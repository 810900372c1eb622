// The direct-dial menu as the user meets it: its items for a contact with several kinds of entry, the
// international items by the settings and the country code list, and a chosen number ending in a call.
#include <gmock/gmock.h>

#include "platform/gdi/gdi.h"
#include "tests/browse/browse_device.h"

namespace browse_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A mobile number, an e-mail address and a second work number: action list positions 0 (mobile), 1 (the
// mobile as a message address), 2 (e-mail) and 3 (second work).
std::string Cards() {
    return Card(
               "N:Aoki;Ai;;;\r\nTEL;TYPE=CELL:090-1111-2222\r\nEMAIL:ai@example.com\r\n"
               "TEL;TYPE=WORK;X-JVK-SLOT=2:03-2222-0000\r\n") +
           Card("N:Baba;Bo;;;\r\nEMAIL:bo@example.com\r\n");
}

// Holding a row opens the menu (DIRECT_DIAL 0); the menu is dumped, then item `item` (from 1) chosen.
std::string HoldAndChoose(int row, const std::string& dump, int item) {
    std::string script =
        "settle\nhold 100 " + std::to_string(59 + 41 * row + 20) + "\nwait 300\ndump " + dump + "\n";
    for (int i = 0; i < item; ++i) script += "key down\n";
    return script + (item > 0 ? "key return\n" : "key escape\n") + "settle\n";
}

class NumberMenu : public BrowseDevice {};

TEST_F(NumberMenu, lists_the_numbers_as_dialled_and_a_chosen_one_is_called) {
    Import("dial", Cards());
    WriteSettings("dial", "\"PHONE_184\"=dword:00000001\n");
    const std::string menu = Out("menu.txt");
    const std::string after = Out("after.txt");
    Run("dial", HoldAndChoose(0, menu, 2) + "dump " + after + "\n");
    EXPECT_TRUE(Shows(menu, "184-090-1111-2222 (Mobile)")) << Read(menu);
    EXPECT_TRUE(Shows(menu, "184-03-2222-0000 (Work 2)"));
    int numbers = 0;
    for (const TextRun& run : Texts(menu)) numbers += run.text.back() == ')';
    EXPECT_EQ(numbers, 2) << "the e-mail and message entries have no item";
    EXPECT_FALSE(Shows(menu, "No TEL number"));
    EXPECT_TRUE(Shows(menu, "Contact Detail"));
    EXPECT_FALSE(Shows(menu, "Int'l Calling : None"));
    EXPECT_FALSE(Shows(menu, "Int'l Access: Off"));
    EXPECT_THAT(Events("dial"), HasSubstr(R"({"event":"call","number":"184-03-2222-0000"})"));
    // EXIT_AFTER 0: back to the first tab, and the main window hides.
    EXPECT_THAT(Windows(after), ::testing::Contains("window JVK \"Jvk\" (0,26)-(240,294)"));
}

TEST_F(NumberMenu, a_contact_without_numbers_shows_no_number_whose_choice_does_nothing) {
    Import("none", Cards());
    const std::string menu = Out("menu.txt");
    const std::string after = Out("after.txt");
    Run("none", HoldAndChoose(1, menu, 1) + "dump " + after + "\n");
    EXPECT_TRUE(Shows(menu, "No TEL number"));
    EXPECT_THAT(Events("none"), Not(HasSubstr("call")));
    EXPECT_THAT(Windows(after),
                ::testing::Contains(::testing::StartsWith("window JVK \"Jvk\" (0,26)-(240,294) visible")));
}

TEST_F(NumberMenu, contact_detail_opens_the_contact_of_the_row) {
    Import("detail", Cards());
    const std::string after = Out("after.txt");
    // Items: two numbers, then "Contact Detail".
    Run("detail", HoldAndChoose(0, Out("menu.txt"), 3) + "dump " + after + "\n");
    EXPECT_THAT(Windows(after), ::testing::Contains("window JVK \"Jvk\" (0,26)-(240,294)"))
        << "the main window hides behind the contact window";
    EXPECT_THAT(Events("detail"), Not(HasSubstr("call")));
}

TEST_F(NumberMenu, the_ring_of_the_hold_leaves_no_trace_on_the_highlighted_row) {
    Import("ring", Cards());
    const std::string png = Out("ring.png");
    // Held right of the texts, so that the ring's square lies on the row's plain face.
    Run("ring", "settle\nhold 200 80\nwait 300\nkey escape\nsettle\nsnapshot " + png + "\n");
    EXPECT_EQ(PixelsUnlike(png, RECT{182, 62, 219, 98}, RgbOf(GetSysColor(COLOR_HIGHLIGHT))), 0);
}

TEST_F(NumberMenu, exit_after_ends_the_program_once_the_call_is_placed) {
    Import("exit", Cards());
    WriteSettings("exit", "\"EXIT_AFTER\"=dword:00000001\n");
    Run("exit", HoldAndChoose(0, Out("menu.txt"), 1));
    const std::string events = Events("exit");
    EXPECT_THAT(events, HasSubstr("\"090-1111-2222\""));
    EXPECT_LT(events.find("090-1111-2222"), events.find("power-off"));
}

TEST_F(NumberMenu, international_items_follow_the_country_names_and_the_country_code_list) {
    struct Case {
        const char* settings;
        bool countryCodes;
        const char* calling;  // nullptr: no such item
        const char* access;
    };
    const Case cases[] = {
        {"", false, nullptr, nullptr},
        {"\"COUNTRY_NAME3\"=\"Japan\"\n", false, "Int'l Calling : None", nullptr},
        {"\"COUNTRY_NAME3\"=\"Japan\"\n\"COUNTRY_NO\"=dword:00000003\n", false, "Int'l Calling : Japan",
         nullptr},
        {"\"COUNTRY_NAME3\"=\"Japan\"\n\"COUNTRY_NO\"=dword:00000002\n", false, "Int'l Calling : None",
         nullptr},
        {"", true, nullptr, "Int'l Access: Off"},
        {"\"INTL_ACCESS\"=dword:00000001\n", true, nullptr, "Int'l Access: On"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string device = "intl" + std::to_string(n++);
        SCOPED_TRACE(device);
        Import(device, Cards());
        WriteSettings(device, c.settings);
        if (c.countryCodes) WriteProgramFile(device, "CountryCode.txt", "US,+1,0011\r\n");
        const std::string menu = Out(device + ".txt");
        Run(device, HoldAndChoose(0, menu, 0));
        for (const char* item : {"Int'l Calling : None", "Int'l Calling : Japan"})
            EXPECT_EQ(Shows(menu, item), c.calling != nullptr && std::string(c.calling) == item) << item;
        for (const char* item : {"Int'l Access: Off", "Int'l Access: On"})
            EXPECT_EQ(Shows(menu, item), c.access != nullptr && std::string(c.access) == item) << item;
    }
}

TEST_F(NumberMenu, a_country_chosen_from_the_menu_is_saved_and_dials_the_next_numbers) {
    Import("country", Cards());
    WriteSettings("country", "\"COUNTRY_NAME3\"=\"Japan\"\n\"COUNTRY_NUM3\"=\"81\"\n");
    const std::string countries = Out("countries.txt");
    const std::string again = Out("again.txt");
    // Items: two numbers, then "Int'l Calling : None"; in the country menu "None", three slots, "Japan".
    Run("country", HoldAndChoose(0, Out("menu.txt"), 3) + "dump " + countries +
                       "\nkey down\nkey down\nkey down\nkey down\nkey return\nsettle\n" +
                       HoldAndChoose(0, again, 1));
    EXPECT_TRUE(Shows(countries, "Japan"));
    EXPECT_THAT(Registry("country"), HasSubstr("\"COUNTRY_NO\"=dword:00000003"));
    EXPECT_TRUE(Shows(again, "Int'l Calling : Japan")) << Read(again);
    EXPECT_TRUE(Shows(again, "81-90-1111-2222 (Mobile)"));
    EXPECT_THAT(Events("country"), HasSubstr(R"({"event":"call","number":"81-90-1111-2222"})"));
}

TEST_F(NumberMenu, the_international_access_item_flips_and_saves_the_setting) {
    Import("access", Cards());
    WriteProgramFile("access", "CountryCode.txt", "US,+1,0011\r\n");
    // Items: two numbers, then "Int'l Access: Off".
    Run("access", HoldAndChoose(0, Out("menu.txt"), 3));
    EXPECT_THAT(Registry("access"), HasSubstr("\"INTL_ACCESS\"=dword:00000001"));
}

}  // namespace
}  // namespace browse_test
