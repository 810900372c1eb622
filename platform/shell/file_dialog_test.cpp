/*
 * Drives the open-file dialogs over a scratch device and checks the path, offsets and error code
 * they leave with the caller. SetUp writes a small tree of text files and pictures; the dialog
 * tests then fill a record, script taps and keys through Drive, and look at the buffer once the
 * modal call has returned. The last two tests open no dialog and call the folder helpers directly
 * with tables of cases.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/scratch_device.h"
#include "platform/base/wide.h"
#include "platform/imaging/test_images.h"
#include "platform/shell/filedialog.h"
#include "platform/shell/folder_listing.h"
#include "platform/shell/shell_test_support.h"

namespace {

using shell_test::ShellTest;

// Pairs of label and pattern, each ended by a null. The literal's own terminator follows the last
// written one and so gives the double null that closes the list. nFilterIndex counts the pairs
// from 1.
constexpr WCHAR kFilter[] = u"Text (*.txt)\0*.txt\0All Files (*.*)\0*.*\0";

class FileDialogTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // All of these hold the word "text", so broken.jpg passes the picture patterns by name but
        // cannot be decoded.
        for (const char* file : {"Docs/Notes/a.txt", "Docs/b.exe", "Docs/c.txt", "readme.txt",
                                 "My Documents/My Pictures/notes.txt", "My Documents/My Pictures/broken.jpg"})
            Write(file, "text");
        std::filesystem::create_directories(device_.Files("My Documents/My Pictures/Trips"));
        imaging::testing::PngPicture red{20, 10, 2, 8, false, {}, {}, {}, std::nullopt};
        // Three samples for each of the 200 pixels, all pure red, for the colour check in the
        // picture test.
        for (int i = 0; i < 20 * 10; ++i) red.samples.insert(red.samples.end(), {255, 0, 0});
        const auto png = imaging::testing::EncodePng(red);
        Write("My Documents/My Pictures/red.png", std::string(png.begin(), png.end()));
    }
    // Makes the parent folders first, so files can be written in any order. Binary mode keeps the
    // PNG bytes free of newline translation.
    void Write(const std::string& relative, const std::string& bytes) {
        const std::string path = device_.Files(relative);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // The capacity is given apart from the real size of buffer_, so a test can claim a smaller
    // buffer. The record points into the fixture and is valid only as long as it.
    OPENFILENAMEW Record(DWORD capacity) {
        OPENFILENAMEW record{};
        record.lStructSize = kOPENFILENAMEWSize;
        record.hwndOwner = owner_;
        record.lpstrFilter = kFilter;
        record.nFilterIndex = 1;
        record.lpstrFile = buffer_;
        record.nMaxFile = capacity;
        record.lpstrTitle = u"Open";
        record.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
        record.lpstrDefExt = u"txt";
        return record;
    }
    BOOL Run(OPENFILENAMEW& record, std::vector<std::function<void()>> steps) {
        BOOL answer = 99;
        Drive([&] { answer = GetOpenFileNameW(&record); }, std::move(steps));
        Pump();
        return answer;
    }

    ScratchDevice device_;
    // Names the root as the start folder, and also serves as the mark that a failed or cancelled
    // call wrote nothing.
    WCHAR buffer_[260] = u"\\";
};

TEST_F(FileDialogTest, navigating_into_folders_and_choosing_a_file_gives_its_device_path) {
    OPENFILENAMEW record = Record(255);
    // The folders open at a single tap, while a.txt is only selected by its tap and needs OK to be
    // accepted.
    const BOOL answer =
        Run(record, {[] {
                         EXPECT_TRUE(Shows(u"readme.txt"));
                         EXPECT_TRUE(TapText(u"Docs"));
                     },
                     [] {
                         EXPECT_TRUE(Shows(u"c.txt"));
                         EXPECT_FALSE(Shows(u"b.exe")) << "the filter leaves it out";
                         EXPECT_TRUE(TapText(u"Notes"));
                     },
                     [] { EXPECT_TRUE(TapText(u"a.txt")); }, [] { EXPECT_TRUE(TapText(u"OK")); }});
    EXPECT_TRUE(answer);
    EXPECT_EQ(std::u16string(buffer_), u"\\Docs\\Notes\\a.txt");
    // "\Docs\Notes\" takes 12 characters, so the name starts at 12 and "txt", behind "a.", at 14.
    EXPECT_EQ(record.nFileOffset, 12);
    EXPECT_EQ(record.nFileExtension, 14);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_TRUE(IsWindowEnabled(owner_));
}

TEST_F(FileDialogTest, keys_and_the_up_button_move_through_folders) {
    WideCopy(buffer_, 260, u"\\Docs\\c.txt");
    OPENFILENAMEW record = Record(255);
    // Picks the second filter pair, which lets b.exe appear.
    record.nFilterIndex = 2;
    const BOOL answer =
        Run(record, {[] {
                         EXPECT_TRUE(Shows(u"b.exe")) << "starts in the file's folder, all files";
                         EXPECT_TRUE(TapText(u"Up"));
                     },
                     [] {
                         EXPECT_TRUE(Shows(u"readme.txt"));
                         Key(VK_DOWN);  // Docs stays selected after coming up; next: My Documents
                     },
                     [] { Key(VK_DOWN); },  // readme.txt
                     [] { Key(VK_RETURN); }});
    EXPECT_TRUE(answer);
    EXPECT_EQ(std::u16string(buffer_), u"\\readme.txt");
}

TEST_F(FileDialogTest, cancelling_leaves_the_buffer_and_reports_no_error) {
    // 0 stands for a tap on the soft key, the other value for the key to press. Both passes use
    // the same buffer_, so a write in the first would also show in the second.
    for (BYTE how : {BYTE(0), VK_ESCAPE}) {
        OPENFILENAMEW record = Record(255);
        const BOOL answer = Run(record, {[how] {
                                    if (how) {
                                        Key(how);
                                    } else {
                                        EXPECT_TRUE(TapText(u"Cancel"));
                                    }
                                }});
        EXPECT_FALSE(answer);
        EXPECT_EQ(CommDlgExtendedError(), 0u);
        EXPECT_EQ(std::u16string(buffer_), u"\\");
    }
}

TEST_F(FileDialogTest, a_path_that_does_not_fit_fails_instead_of_being_cut) {
    OPENFILENAMEW record = Record(11);  // "\readme.txt" needs 12 with its terminator
    const BOOL answer = Run(record, {[] { EXPECT_TRUE(TapText(u"readme.txt")); }, [] { Key(VK_RETURN); }});
    EXPECT_FALSE(answer);
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    EXPECT_EQ(std::u16string(buffer_), u"\\");

    OPENFILENAMEW wrong = Record(255);
    wrong.lStructSize = 88;
    // Needs no Drive, because the size check returns before a window is made.
    EXPECT_FALSE(GetOpenFileNameW(&wrong));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

TEST_F(FileDialogTest, picture_picker_shows_thumbnails_of_picture_files_only) {
    // With an empty buffer and no initial folder the picker falls back to \My Documents\My
    // Pictures.
    WCHAR file[260] = {};
    OPENFILENAMEEX record{};
    record.lStructSize = kOPENFILENAMEEXSize;
    record.lpstrFile = file;
    record.nMaxFile = 260;
    record.ExFlags = OFN_EXFLAG_THUMBNAILVIEW;
    BOOL answer = FALSE;
    COLORREF thumbnail = 0;
    Drive([&] { answer = GetOpenFileNameEx(&record); }, {[&] {
                                                             EXPECT_TRUE(Shows(u"Trips"));
                                                             EXPECT_TRUE(Shows(u"broken.jpg"));
                                                             EXPECT_FALSE(Shows(u"notes.txt"));
                                                             // The label is drawn right under its picture box and
                                                             // centred on it, so a point 25 above the middle of
                                                             // the name lies in the thumbnail. It has to be read
                                                             // while the dialog is on screen.
                                                             const RECT name = RunsOf(u"red.png").at(0);
                                                             thumbnail = Pixel((name.left + name.right) / 2,
                                                                               name.top - 25);
                                                             EXPECT_TRUE(TapText(u"red.png"));
                                                         },
                                                         [] { EXPECT_TRUE(TapText(u"OK")); }});
    EXPECT_TRUE(answer);
    EXPECT_EQ(std::u16string(file), u"\\My Documents\\My Pictures\\red.png");
    // A white background has full red as well; the green value of 0 is what tells the picture from
    // it.
    EXPECT_EQ(GetRValue(thumbnail), 0xFF);
    EXPECT_EQ(GetGValue(thumbnail), 0);
}

TEST_F(FileDialogTest, start_folder_comes_from_the_file_buffer_then_the_initial_folder) {
    struct Case {
        const char16_t* file;
        const char16_t* initial;
        const char16_t* start;
    };
    const Case cases[] = {
        {u"\\Docs\\", u"", u"\\Docs"},  // a folder with its closing backslash, as a picker passes it
        {u"\\docs\\notes", u"", u"\\docs\\notes"},
        {u"\\Docs\\c.txt", u"", u"\\Docs"},
        {u"\\Docs\\missing.exe", u"", u"\\Docs"},
        {u"mail.exe", u"", u"\\"},  // a bare name names no folder
        {u"", u"\\Docs", u"\\Docs"},
        {u"\\Nowhere\\deeper\\", u"\\Gone", u"\\"},
    };
    // The third argument is the fallback. It wins in the last row, where neither folder exists,
    // and for the bare name. A missing file still leads to its existing folder, and the case of
    // the given path is kept.
    for (const Case& c : cases) {
        EXPECT_EQ(shell::StartFolder(c.file, c.initial, u"\\"), c.start) << ToUtf8(c.file);
    }
}

TEST(FolderListing, filters_and_patterns) {
    EXPECT_EQ(shell::FilterPatterns(kFilter, 1), std::vector<std::u16string>{u"*.txt"});
    EXPECT_EQ(shell::FilterPatterns(kFilter, 2), std::vector<std::u16string>{u"*.*"});
    // An index past the two pairs falls back to the first one.
    EXPECT_EQ(shell::FilterPatterns(kFilter, 7), std::vector<std::u16string>{u"*.txt"});
    EXPECT_EQ(shell::FilterPatterns(nullptr, 1), std::vector<std::u16string>{u"*"});
    // One entry can hold several patterns: they are split at the semicolon, the space is dropped
    // and the letter case is kept.
    constexpr WCHAR two[] = u"Pictures\0*.png; *.JPG\0";
    EXPECT_EQ(shell::FilterPatterns(two, 1), (std::vector<std::u16string>{u"*.png", u"*.JPG"}));
    constexpr WCHAR unterminated[] = {u'a', u'b', u'c'};
    // The third argument limits the read to the 3 characters of an array without a terminator. No
    // pattern is found there, so everything matches.
    EXPECT_EQ(shell::FilterPatterns(unterminated, 1, 3), std::vector<std::u16string>{u"*"});
    struct Case {
        const char16_t* name;
        const char16_t* pattern;
        bool matches;
    };
    // Case is ignored, but the whole name has to match: "txt" lacks the dot, and "a.txt.bak" goes
    // on after the pattern has ended. "*.*" is tried here on a name with a dot.
    const Case cases[] = {{u"a.TXT", u"*.txt", true},
                          {u"a.txt", u"*.*", true},
                          {u"txt", u"*.txt", false},
                          {u"Mail.exe", u"mail.EXE", true},
                          {u"a.txt.bak", u"*.txt", false}};
    for (const Case& c : cases)
        EXPECT_EQ(shell::MatchesPattern(c.name, c.pattern), c.matches) << ToUtf8(c.name);
    // The root keeps its backslash as a parent, and joining to it adds no second one.
    EXPECT_EQ(shell::ParentFolder(u"\\Docs\\Notes"), u"\\Docs");
    EXPECT_EQ(shell::ParentFolder(u"\\Docs"), u"\\");
    EXPECT_EQ(shell::JoinPath(u"\\", u"a"), u"\\a");
}

}  // namespace
