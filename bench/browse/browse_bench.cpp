// The browse screen with 4100 contacts on a 480 x 640 screen, picture rows: a full repaint of the tab
// strip and the list, a tab switch from the tap to the repainted list, and a name-format switch from the
// command to the repainted list (names recomposed, tabs rebuilt and sorted).
#include <benchmark/benchmark.h>

#include "app/main_window.h"
#include "app/metrics.h"
#include "app/startup.h"
#include "browse/main_list.h"
#include "browse/tab_strip.h"
#include "index/rebuild_all.h"
#include "index/tab_index.h"
#include "platform/base/clock.h"
#include "platform/base/scratch_device.h"
#include "platform/base/wide.h"
#include "platform/controls/controls.h"
#include "platform/controls/listview.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resources.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"
#include "res/ids.h"
#include "store/contact_tables.h"

namespace {

constexpr int kContacts = 4100;
constexpr const WCHAR* kLastNames[] = {u"Abe",  u"Baba",  u"Chiba", u"Endo",   u"Fujii", u"Goto",
                                       u"Hara", u"Ikeda", u"Kato",  u"Mori",   u"Noda",  u"Ota",
                                       u"Sato", u"Ueda",  u"Wada",  u"Yamada", u"Zaizen"};

void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void RepaintScreen() {
    UpdateWindow(TabStrip);
    UpdateWindow(ContactList);
}

// One Jvk main window over 4100 contacts, each with a picture of the box's size.
class BrowseScreen {
public:
    BrowseScreen() {
        SetManualClock(true);
        CreateScreen(480, 640, 16);
        RegisterCommonControls();
        MeasureScreen();
        ProgramInstance = GetModuleHandleW(nullptr);
        RegisterWindowClass(ProgramInstance, u"JVK", MainWndProc, RGB(255, 255, 0));
        RegisterWindowClass(ProgramInstance, u"JVK_ABC", TabStripProc, RGB(236, 233, 216));
        HDC screen = GetDC(nullptr);
        picture_ = CreateCompatibleBitmap(screen, 68, 68);
        ReleaseDC(nullptr, screen);
        ClearContactTables();
        for (int i = 0; i < kContacts; ++i) {
            ContactRecord& record = ContactTable[i];
            WideFormat(record.FirstName, PersonNameCapacity, u"%c%s %d", u'A' + i % 26, u"ki", i);
            WideCopy(record.LastName, PersonNameCapacity, kLastNames[i % std::size(kLastNames)]);
            WideFormat(record.Company, CompanyCapacity, u"Company %d", i % 97);
            record.ItemOid = static_cast<DWORD>(i + 1);
            record.Picture = picture_;
            record.PictureWidth = 68;
            record.PictureHeight = 68;
            record.IsFavorite = i % 10 == 0;
        }
        ContactCount.store(kContacts);
        CreateWindowExW(0, u"JVK", u"Jvk", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, nullptr, nullptr, ProgramInstance, nullptr);
        RebuildAll();
        Pump();
    }
    ~BrowseScreen() {
        for (int i = 0; i < kContacts; ++i) ContactTable[i].Picture = nullptr;
        DeleteObject(picture_);
    }
    BrowseScreen(const BrowseScreen&) = delete;
    BrowseScreen& operator=(const BrowseScreen&) = delete;

private:
    ScratchDevice device_;
    HBITMAP picture_ = nullptr;
};

BrowseScreen& Screen() {
    static BrowseScreen screen;
    return screen;
}

// Fails the run unless the list shows every contact of the "All" tab.
bool ShowsAllContacts(benchmark::State& state) {
    if (SendMessageW(ContactList, LVM_GETITEMCOUNT, 0, 0) == kContacts) return true;
    state.SkipWithError("the contact list does not show the 4100 contacts");
    return false;
}

void BM_FullRepaintOfTheMainScreen(benchmark::State& state) {
    Screen();
    SelectTab(AllTab);
    Pump();
    if (!ShowsAllContacts(state)) return;
    for (auto _ : state) {
        InvalidateRect(TabStrip, nullptr, FALSE);
        InvalidateRect(ContactList, nullptr, FALSE);
        RepaintScreen();
    }
}
BENCHMARK(BM_FullRepaintOfTheMainScreen)->Unit(benchmark::kMillisecond);

// A tap on "All" or "ABC" in turn, the strip's own tap handling through to the repainted list.
void BM_TabSwitchFromTapToRepaintedList(benchmark::State& state) {
    Screen();
    const int tabWidth = 480 / 12;
    bool all = false;
    for (auto _ : state) {
        all = !all;
        const int x = (all ? AllTab : 0) * tabWidth + tabWidth / 2;
        SendMessageW(TabStrip, WM_LBUTTONUP, 0, MAKELPARAM(x, 40));
        RepaintScreen();
    }
}
BENCHMARK(BM_TabSwitchFromTapToRepaintedList)->Unit(benchmark::kMillisecond);

// "Last First" and "First Last" in turn from the main window's menu, on the "All" tab.
void BM_NameFormatSwitchFromCommandToRepaintedList(benchmark::State& state) {
    Screen();
    SelectTab(AllTab);
    Pump();
    if (!ShowsAllContacts(state)) return;
    bool lastFirst = false;
    for (auto _ : state) {
        lastFirst = !lastFirst;
        SendMessageW(MainWindow, WM_COMMAND, lastFirst ? CmdLastFirst : CmdFirstLast, 0);
        RepaintScreen();
    }
}
BENCHMARK(BM_NameFormatSwitchFromCommandToRepaintedList)->Unit(benchmark::kMillisecond);

}  // namespace
