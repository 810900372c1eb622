/*
 * Runs real message boxes and property sheets and checks their answers, what they draw and the
 * order of their messages. Each modal call blocks the test, so whatever ends it is arranged
 * beforehand: keys are queued, WM_APP is posted so that whenPosted_ runs inside the modal loop, or
 * the sheet's callback posts the commands held in gDrive. The page procedure and the sheet
 * callback are plain functions without a fixture to write to, so they record into the global gLog.
 * That log is cleared before each sheet is run, and the tests compare it line by line.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/device_folder.h"
#include "platform/base/events.h"
#include "platform/controls/controls_test_support.h"
#include "platform/controls/messagebox.h"
#include "platform/controls/propsheet.h"
#include "platform/device/shell_chrome.h"
#include "platform/resources/resources.h"

namespace controls_test {
namespace {

// Gives each test an empty device folder, so the event log holds only what that test wrote.
class MessageBoxTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // The process id keeps test processes running at the same time out of each other's
        // folders. The folder is emptied first in case an earlier process with the same id left
        // one behind.
        folder_ = std::filesystem::temp_directory_path() / ("jvk-controls-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        SetDeviceFolder(folder_.string());
    }
    void TearDown() override {
        ControlsTest::TearDown();
        std::filesystem::remove_all(folder_);
    }
    // One string per logged event, in the order written. If the log doesn't exist the stream fails
    // to open and the result is empty.
    std::vector<std::string> Events() const {
        std::ifstream file(folder_ / "events.jsonl");
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) lines.push_back(line);
        return lines;
    }
    std::filesystem::path folder_;
};

TEST_F(MessageBoxTest, answers_by_its_buttons_and_logs_box_and_answer) {
    struct Case {
        UINT type;
        std::vector<BYTE> keys;  // queued before the box opens; the first button has the focus
        int answer;
    };
    const Case cases[] = {
        {MB_YESNO | MB_ICONQUESTION, {VK_RETURN}, IDYES},
        {MB_YESNO | MB_ICONQUESTION, {VK_TAB, VK_RETURN}, IDNO},
        {MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND, {VK_SPACE}, IDOK},
    };
    for (const Case& c : cases) {
        // MessageBoxW doesn't return until it is answered, so the keys have to be in the queue
        // before the call. In the second case Tab moves the focus from Yes to No, and Return then
        // presses No.
        for (const BYTE key : c.keys) {
            PostDeviceKeyEvent(key, false);
            PostDeviceKeyEvent(key, true);
        }
        EXPECT_EQ(MessageBoxW(nullptr, u"Are you sure delete?", u"Jvk", c.type), c.answer) << c.type;
    }
    const std::vector<std::string> events = Events();
    // Three boxes with two events each. Indexes 2 and 3 are the second box, the one answered No.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[2], Event("message-box")
                             .Add("caption", u"Jvk")
                             .Add("text", u"Are you sure delete?")
                             .Add("type", static_cast<long long>(MB_YESNO | MB_ICONQUESTION))
                             .Json());
    EXPECT_EQ(events[3], Event("message-box-answer")
                             .Add("caption", u"Jvk")
                             .Add("text", u"Are you sure delete?")
                             .Add("answer", IDNO)
                             .Json());
}

TEST_F(MessageBoxTest, top_bar_close_answers_no_for_yes_no_and_shows_text_and_caption) {
    HWND seenBox = nullptr;
    std::vector<RECT> textRuns;
    // Runs while MessageBoxW is waiting: the WM_APP posted below stays in the queue until the
    // box's own loop fetches it. UpdateWindow makes the box paint at once, so its text can be
    // looked up before WM_CLOSE ends it.
    whenPosted_ = [&] {
        seenBox = FindWindowW(u"Dialog", u"Jvk");
        UpdateWindow(seenBox);
        textRuns = RunsOf(u"Please check 'Mail' Option!");
        PostMessageW(seenBox, WM_CLOSE, 0, 0);  // as the top bar's X does
    };
    PostMessageW(parent_, WM_APP, 0, 0);
    // A Yes/No box has no Cancel button, so closing it answers No.
    EXPECT_EQ(MessageBoxW(parent_, u"Please check 'Mail' Option!", u"Jvk", MB_YESNO), IDNO);
    EXPECT_NE(seenBox, nullptr);
    EXPECT_EQ(textRuns.size(), 1u);
    EXPECT_TRUE(IsWindowEnabled(parent_));
}

// Property sheets.
constexpr const char* kPages[] = {
    "SIZE 138 90 CAPTION \"Contact\" CONTROL \"\" 1001 \"EDIT\" WS_TABSTOP 5 11 130 12",
    "SIZE 138 90 CAPTION \"Mail\" CONTROL \"\" 1005 \"EDIT\" WS_TABSTOP 5 11 130 12",
    "SIZE 139 136 CAPTION \"Country Code\" CONTROL \"\" 1012 \"EDIT\" WS_TABSTOP 37 2 35 12",
};

// What one run of a sheet leaves behind, filled by PageProcedure and SheetCallback and read once
// PropertySheetW has returned.
struct SheetLog {
    std::vector<std::string> lines;
    HWND sheet = nullptr;
    bool foundByName = false;
    std::vector<RECT> tabRuns;
    HWND parent = nullptr;  // hears WM_APP once the sheet has done what gDrive asked
};
SheetLog gLog;
// Entries are handled in order: kTellParent posts WM_APP to the parent, PSM_SETCURSEL selects the
// page at index 2, IDOK becomes a WM_COMMAND, and anything else closes the sheet.
std::vector<UINT> gDrive;  // what the sheet callback posts once the sheet exists
constexpr UINT kTellParent = 0;
int gPressWhileMade =
    -1;  // a button the first page presses while it is made  // in gDrive: WM_APP to the test's parent

INT_PTR PageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    // The page's index, stored by WM_INITDIALOG; until then it reads as 0.
    const int index = static_cast<int>(GetWindowLongPtrW(page, DWL_USER));
    switch (message) {
        case WM_INITDIALOG: {
            // A page receives its own PROPSHEETPAGEW record here, and lParam in it is the index
            // given by RunOptionsSheet.
            const auto* record = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
            SetWindowLongPtrW(page, DWL_USER, record->lParam);
            gLog.lines.push_back("init " + std::to_string(record->lParam));
            // Sent, not posted, so the sheet has to handle the button while it is still making
            // this page.
            if (gPressWhileMade >= 0) SendMessageW(GetParent(page), PSM_PRESSBUTTON, gPressWhileMade, 0);
            return TRUE;
        }
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->code == PSN_APPLY) {
                gLog.lines.push_back("apply " + std::to_string(index));
                // Taken at the first apply only, while the sheet is still on the screen; the
                // update makes sure the tabs have been painted.
                if (gLog.tabRuns.empty()) {
                    UpdateWindow(header->hwndFrom);
                    gLog.tabRuns = ControlsTest::RunsOf(u"Mail");
                }
                // The page sends itself OK, so an "ok" line follows directly after its "apply"
                // line in the log.
                SendMessageW(page, WM_COMMAND, IDOK, 0);
                return FALSE;  // no error
            }
            if (header->code == PSN_RESET) gLog.lines.push_back("reset " + std::to_string(index));
            return FALSE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) gLog.lines.push_back("ok " + std::to_string(index));
            return TRUE;
        default: return FALSE;
    }
}

// Logs every call by its message number, then uses PSCB_INITIALIZED, when the sheet window exists
// and can be found by its caption, to queue the commands.
int SheetCallback(HWND sheet, UINT message, LPARAM) {
    gLog.lines.push_back("callback " + std::to_string(message));
    if (message == PSCB_INITIALIZED) {
        gLog.sheet = sheet;
        gLog.foundByName = FindWindowW(u"Dialog", u"Jvk (Option)") == sheet;
        // Posting keeps the order of gDrive and lets the callback return first; the commands run
        // once the sheet fetches messages.
        for (const UINT command : gDrive) {
            if (command == kTellParent) {
                PostMessageW(gLog.parent, WM_APP, 0, 0);
            } else if (command == PSM_SETCURSEL) {
                PostMessageW(sheet, PSM_SETCURSEL, 2, 0);
            } else {
                PostMessageW(sheet, command == IDOK ? WM_COMMAND : WM_CLOSE, IDOK, 0);
            }
        }
    }
    return message == PSCB_GETVERSION ? 526 : 0;
}

class PropertySheetTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // Registers the three page templates under ids 133 to 135, the ids that RunOptionsSheet
        // puts in its page records.
        for (WORD i = 0; i < 3; ++i) {
            RegisterResource(nullptr, RT_DIALOG, MAKEINTRESOURCEW(133 + i), kPages[i],
                             std::strlen(kPages[i]));
        }
        // The globals outlive a test, so the log and the button to press are put back here.
        // RunOptionsSheet replaces gDrive itself.
        gLog = SheetLog{};
        gPressWhileMade = -1;
    }

    // Runs a three-page sheet to its end and returns its result: 1 after OK, 0 after a cancel. The
    // drive must contain something that ends the sheet, unless gPressWhileMade does so, or the
    // call never returns.
    INT_PTR RunOptionsSheet(std::vector<UINT> drive) {
        gDrive = std::move(drive);
        gLog.parent = parent_;
        HPROPSHEETPAGE pages[3];
        for (int i = 0; i < 3; ++i) {
            PROPSHEETPAGEW page{};
            page.dwSize = kPROPSHEETPAGEWSize;
            page.pszTemplate = MAKEINTRESOURCEW(static_cast<WORD>(133 + i));
            page.pfnDlgProc = PageProcedure;
            page.lParam = i;
            pages[i] = CreatePropertySheetPageW(&page);
        }
        PROPSHEETHEADERW header{};
        header.dwSize = kPROPSHEETHEADERWSize;
        header.dwFlags = 0x2180;
        header.hwndParent = parent_;
        header.pszCaption = u"Jvk (Option)";
        header.nPages = 3;
        header.phpage = pages;
        header.pfnCallback = SheetCallback;
        const INT_PTR result = PropertySheetW(&header);
        // The handles belong to the sheet after the call, so destroying one again has to fail.
        EXPECT_FALSE(DestroyPropertySheetPage(pages[0]));  // the sheet took the pages
        return result;
    }
};

TEST_F(PropertySheetTest, ok_applies_only_the_pages_that_were_shown) {
    EXPECT_EQ(RunOptionsSheet({PSM_SETCURSEL, IDOK}), 1);
    // Page 0 is made before the callback hears that the sheet is ready, page 2 only when it is
    // selected. Page 1 is never shown, so it has no "init", "apply" or "ok" line.
    const std::vector<std::string> expected = {"callback 3", "callback 2", "init 0",  "callback 1", "init 2",
                                               "apply 0",    "ok 0",       "apply 2", "ok 2"};
    EXPECT_EQ(gLog.lines, expected);
    EXPECT_TRUE(gLog.foundByName);
    EXPECT_FALSE(IsWindow(gLog.sheet));
    EXPECT_TRUE(IsWindowEnabled(parent_));
    // The callback's answer asked for the phone's sheet: the tabs run along the bottom.
    ASSERT_EQ(gLog.tabRuns.size(), 1u);
    EXPECT_GT(gLog.tabRuns[0].top, 240);
}

TEST_F(PropertySheetTest, the_top_bars_ok_applies_the_made_pages_and_closes) {
    ASSERT_TRUE(CreateShellChrome());
    std::vector<RECT> okRuns;
    // kTellParent comes after PSM_SETCURSEL in the drive, so page 2 already exists when this runs.
    // The tap lands in the middle of a square as wide as the bar is high, at the right end of a
    // bar 240 pixels wide.
    whenPosted_ = [&] {
        UpdateWindow(ShellTopBar());
        okRuns = RunsOf(u"ok");
        const int bar = TopBarHeight();
        PostDeviceStylus(240 - bar / 2, bar / 2, StylusAction::Down);
        PostDeviceStylus(240 - bar / 2, bar / 2, StylusAction::Up);
    };
    EXPECT_EQ(RunOptionsSheet({PSM_SETCURSEL, kTellParent}), 1);
    // Comes before the checks because a failing ASSERT leaves the test at once.
    DestroyShellChrome();
    const std::vector<std::string> expected = {"callback 3", "callback 2", "init 0",  "callback 1", "init 2",
                                               "apply 0",    "ok 0",       "apply 2", "ok 2"};
    EXPECT_EQ(gLog.lines, expected);
    ASSERT_EQ(okRuns.size(), 1u);
    EXPECT_LT(okRuns[0].top, TopBarHeight());
    EXPECT_FALSE(IsWindow(gLog.sheet));
}

TEST_F(PropertySheetTest, a_button_pressed_while_the_first_page_is_made_ends_the_sheet_with_its_answer) {
    for (const auto& [button, answer] : {std::pair{PSBTN_OK, 1}, std::pair{PSBTN_CANCEL, 0}}) {
        // SetUp runs once for the whole test, so the second round has to clear the log itself.
        gLog = SheetLog{};
        gPressWhileMade = button;
        // The drive is empty: only the button pressed during the page's WM_INITDIALOG can end the
        // sheet, and a lost press would leave it running.
        EXPECT_EQ(RunOptionsSheet({}), answer) << button;
        EXPECT_FALSE(IsWindow(gLog.sheet));
        EXPECT_TRUE(IsWindowEnabled(parent_));
    }
}

TEST_F(PropertySheetTest, closing_cancels_without_applying) {
    EXPECT_EQ(RunOptionsSheet({WM_CLOSE}), 0);
    // Only page 0 was made, so it alone hears the reset, and no page is asked to apply.
    const std::vector<std::string> expected = {"callback 3", "callback 2", "init 0", "callback 1", "reset 0"};
    EXPECT_EQ(gLog.lines, expected);
}

TEST_F(PropertySheetTest, records_of_the_wrong_size_are_refused) {
    PROPSHEETPAGEW page{};
    page.dwSize = 36;
    EXPECT_EQ(CreatePropertySheetPageW(&page), nullptr);
    PROPSHEETHEADERW header{};
    header.dwSize = 52;
    // One page is announced but phpage is null, so the size has to be refused before the page list
    // is read.
    header.nPages = 1;
    EXPECT_EQ(PropertySheetW(&header), -1);
}

}  // namespace
}  // namespace controls_test
