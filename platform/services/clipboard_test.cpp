/*
 * Runs the clipboard calls on a test device and checks who may change the clipboard, when a block
 * is freed and what the device logs. A block from LocalAlloc belongs to the clipboard once
 * SetClipboardData returns its handle; after a null return it still belongs to the test. Events
 * are expected per close that follows a change, not per call, so several changes in one open
 * session log one event.
 */
#include "platform/services/clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/events.h"
#include "platform/base/memory.h"
#include "platform/services/test_device.h"

namespace {

// A local block holding `text`, with its terminator when `terminated`.
HANDLE TextBlock(std::u16string_view text, bool terminated = true) {
    // The extra unit is the terminator: LMEM_ZEROINIT zeroes it and the copy leaves it alone.
    // Eight units of text thus take nine units, or exactly eight when unterminated.
    const std::size_t units = text.size() + (terminated ? 1 : 0);
    HLOCAL block = LocalAlloc(LMEM_ZEROINIT, units * sizeof(WCHAR));
    std::memcpy(block, text.data(), text.size() * sizeof(WCHAR));
    return static_cast<HANDLE>(block);
}

bool StillALocalBlock(HANDLE block) {
    // A zero size counts as freed only together with ERROR_INVALID_HANDLE. The error is cleared
    // first, or one left by an earlier call could be taken for this one's.
    SetLastError(ERROR_SUCCESS);
    return LocalSize(block) != 0 || GetLastError() != ERROR_INVALID_HANDLE;
}

std::string ClipboardEvent(std::u16string_view text) {
    return Event("clipboard").Add("text", text).Json();
}

// On success the clipboard owns `block` and the caller must not free it. A failed ASSERT returns
// from this helper only; the calling test goes on.
void Copy(HANDLE block) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_EQ(SetClipboardData(CF_UNICODETEXT, block), block);
    ASSERT_TRUE(CloseClipboard());
}

class Clipboard : public ::testing::Test {
protected:
    // The sink goes first: it may capture a test's local variables, which are gone by now, and the
    // emptying below is itself a change. `device_` still exists here, as members are destroyed
    // after TearDown.
    void TearDown() override {
        SetHostClipboardSink(nullptr);
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
    }
    TestDevice device_;
};

TEST_F(Clipboard, a_copy_is_logged_mirrored_and_readable) {
    std::vector<std::u16string> mirrored;
    SetHostClipboardSink([&](const std::u16string& text) { mirrored.push_back(text); });
    // A made-up handle that is only compared with the owner later; no such window is created.
    const HWND window = reinterpret_cast<HWND>(0x1234);
    HANDLE block = TextBlock(u"+81 90-1234-5678");
    ASSERT_TRUE(OpenClipboard(window));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_EQ(SetClipboardData(CF_UNICODETEXT, block), block);
    ASSERT_TRUE(CloseClipboard());

    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    // Only the format that was set is available; no CF_TEXT form is derived from it.
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(GetClipboardOwner(), window);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), block);
    ASSERT_TRUE(CloseClipboard());  // nothing changed: no second event

    EXPECT_EQ(mirrored, std::vector<std::u16string>{u"+81 90-1234-5678"});
    EXPECT_EQ(device_.Events(), std::vector<std::string>{ClipboardEvent(u"+81 90-1234-5678")});
}

TEST_F(Clipboard, replaced_and_emptied_blocks_are_freed) {
    HANDLE first = TextBlock(u"first");
    HANDLE second = TextBlock(u"second");
    Copy(first);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, second), second);  // replaces without emptying
    EXPECT_FALSE(StillALocalBlock(first));
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_FALSE(StillALocalBlock(second));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    ASSERT_TRUE(CloseClipboard());
    // The second session went from "first" to "second" to nothing, and only its state at the close
    // is logged, so "second" never appears.
    EXPECT_EQ(device_.Events(), (std::vector<std::string>{ClipboardEvent(u"first"), ClipboardEvent(u"")}));
}

TEST_F(Clipboard, nothing_changes_unless_the_clipboard_is_open_here) {
    HANDLE block = TextBlock(u"kept by its maker");
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, block), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(CloseClipboard());
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);

    // Another thread holds it open: this one can neither open, empty, fill nor close it.
    Copy(TextBlock(u"theirs"));
    // `opened` holds this thread back until the other one has the clipboard, and `done` keeps it
    // held until the checks are over. Without both, the refusals would depend on timing.
    std::promise<void> opened;
    std::promise<void> done;
    std::thread holder([&] {
        EXPECT_TRUE(OpenClipboard(nullptr));
        opened.set_value();
        done.get_future().wait();
        EXPECT_TRUE(CloseClipboard());
    });
    opened.get_future().wait();
    EXPECT_FALSE(OpenClipboard(nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, block), nullptr);
    EXPECT_FALSE(CloseClipboard());
    // Asking for a format needs no open clipboard, so it works while another thread holds it.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    done.set_value();
    holder.join();

    // Both refused calls left the block with its maker, which therefore frees it here.
    EXPECT_TRUE(StillALocalBlock(block));
    LocalFree(block);
}

TEST_F(Clipboard, a_thread_that_ends_with_the_clipboard_open_closes_it) {
    std::thread forgetful([] {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        SetClipboardData(CF_UNICODETEXT, TextBlock(u"left open"));
    });
    forgetful.join();
    // Opening succeeds only if the end of the other thread released the clipboard. This second
    // session changes nothing, so the one event comes from that release.
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(device_.Events(), std::vector<std::string>{ClipboardEvent(u"left open")});
}

TEST_F(Clipboard, refuses_blocks_it_cannot_own) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    WCHAR onTheStack[] = u"not a local block";
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, reinterpret_cast<HANDLE>(onTheStack)), nullptr);
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, nullptr), nullptr);
    HANDLE block = TextBlock(u"once");
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, block), block);
    // Setting the same handle again must not free it as a replaced block, or the clipboard would
    // keep a dangling handle.
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, block), block);  // the same block again stays
    // Two formats sharing one block would lead to its being freed twice.
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);       // one block under two formats: refused
    EXPECT_TRUE(StillALocalBlock(block));
    ASSERT_TRUE(CloseClipboard());
}

TEST_F(Clipboard, text_is_read_no_further_than_its_block) {
    // The block is exactly 13 units long with no zero in it, so only its size can end the text.
    Copy(TextBlock(u"no terminator", false));
    // The explicit length 8 carries the embedded zero into the block; reading then stops there,
    // after "cut".
    Copy(TextBlock(std::u16string_view(u"cut\0here", 8)));
    EXPECT_EQ(device_.Events(),
              (std::vector<std::string>{ClipboardEvent(u"no terminator"), ClipboardEvent(u"cut")}));
}

}  // namespace
