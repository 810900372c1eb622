// The loading dialog's poll, tick by tick, over the loader's counters; and a start-up whose loader thread
// cannot be started, which must load anyway instead of waiting for a completion that never comes.
#include "app/loading_dialog.h"

#include <gtest/gtest.h>

#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/controls/progress.h"
#include "platform/gdi/gdi.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"
#include "res/ids.h"
#include "store/contact_tables.h"
#include "store/loader.h"
#include "store/store_test_fixture.h"

namespace {

class LoadingDialog : public store_test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        ASSERT_TRUE(CreateScreen(240, 320, 16));
        RegisterCommonControls();
    }

    static HWND Open() {
        return CreateDialogParamW(nullptr, MAKEINTRESOURCEW(DialogLoading), nullptr, LoadingDialogProc, 0);
    }
    static void Tick(HWND dialog) { SendMessageW(dialog, WM_TIMER, TimerLoadingPoll, 0); }
    static LRESULT Position(HWND dialog) {
        return SendDlgItemMessageW(dialog, ControlProgress, PBM_GETPOS, 0, 0);
    }
    // The range, read back through the position the bar keeps inside it.
    static std::pair<LRESULT, LRESULT> Range(HWND dialog) {
        const LRESULT kept = Position(dialog);
        SendDlgItemMessageW(dialog, ControlProgress, PBM_SETPOS, 0, 0);
        const LRESULT low = Position(dialog);
        SendDlgItemMessageW(dialog, ControlProgress, PBM_SETPOS, 0xFFFF, 0);
        const LRESULT high = Position(dialog);
        SendDlgItemMessageW(dialog, ControlProgress, PBM_SETPOS, static_cast<WPARAM>(kept), 0);
        return {low, high};
    }
};

TEST_F(LoadingDialog, each_tick_shows_the_count_once_the_total_is_known_and_the_last_closes_it) {
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(reinterpret_cast<HBRUSH>(SendMessageW(dialog, WM_CTLCOLORDLG, 0, 0)),
              static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));

    ContactCount.store(5);  // counted before the store said how many: the bar stays untouched
    Tick(dialog);
    EXPECT_EQ(Position(dialog), 0);

    StoreContactTotal.store(300);
    for (UINT count : {120u, 300u}) {
        ContactCount.store(count);
        Tick(dialog);
        EXPECT_EQ(Position(dialog), static_cast<LRESULT>(count));
        EXPECT_EQ(Range(dialog), (std::pair<LRESULT, LRESULT>{1, 300}));
    }
    ASSERT_TRUE(IsWindow(dialog));  // open until the loader says it is done

    LoadComplete.store(1);
    Tick(dialog);
    EXPECT_FALSE(IsWindow(dialog));
}

HANDLE NoThread(void*, std::size_t, LPTHREAD_START_ROUTINE, void*, DWORD, DWORD*) {
    SetLastError(8);  // ERROR_NOT_ENOUGH_MEMORY
    return nullptr;
}

TEST_F(LoadingDialog, without_a_loader_thread_the_load_runs_on_the_calling_thread) {
    StoreMany(7);
    LoadContactsWithProgress(nullptr, NoThread);
    EXPECT_EQ(LoadComplete.load(), 1u);
    EXPECT_EQ(ContactCount.load(), 7u);
    EXPECT_EQ(StoreContactTotal.load(), 7);
}

}  // namespace
