/*
 * Checks the two text helpers around a pick, the one that derives the start folder and the one
 * that cleans the answer, on plain buffers. No dialog is opened and no outside library is loaded.
 */
#include "settings/file_picker.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/settings.h"

namespace {

TEST(FilePicker, a_pick_starts_in_the_folder_of_the_given_path) {
    const struct {
        std::u16string text;
        std::u16string folder;
    } cases[] = {
        {u"", u"\\"},
        {u"\\Program Files\\Mail\\mail.exe", u"\\Program Files\\Mail\\"},
        {u"\\Program Files\\Mail\\", u"\\Program Files\\Mail\\"},
        {u"\\mail.exe", u"\\"},
        {u"mail.exe", u"mail.exe"},  // no backslash: the text stays whole
        {u"\\\\Storage Card\\x.exe", u"\\\\Storage Card\\"},
    };
    for (const auto& c : cases) {
        WCHAR folder[SettingTextCapacity];
        PickStartFolder(c.text.c_str(), folder, SettingTextCapacity);
        EXPECT_EQ(std::u16string(folder), c.folder);
    }
}

TEST(FilePicker, a_start_folder_never_runs_past_its_buffer) {
    const std::u16string longText(400, u'a');
    WCHAR folder[17];
    // A marker just past the 16 characters the function is told about. The 400 letters must be cut
    // to 15 plus a terminator at index 15, leaving index 16 unchanged.
    folder[16] = u'#';
    PickStartFolder(longText.c_str(), folder, 16);
    EXPECT_EQ(std::u16string(folder), std::u16string(15, u'a'));
    EXPECT_EQ(folder[16], u'#');
}

// Each clean-up happens at most once: three leading backslashes become two, and "a.." keeps one
// full stop. A lone "." becomes empty.
TEST(FilePicker, a_chosen_path_loses_a_doubled_leading_backslash_and_a_final_full_stop) {
    const struct {
        std::u16string chosen;
        std::u16string cleaned;
    } cases[] = {
        {u"\\\\Storage Card\\x.exe", u"\\Storage Card\\x.exe"},
        {u"\\Windows\\mailer.", u"\\Windows\\mailer"},
        {u"\\\\Storage Card\\mailer.", u"\\Storage Card\\mailer"},
        {u"\\\\\\x", u"\\\\x"},  // only the first backslash goes
        {u"\\Windows\\a..", u"\\Windows\\a."},
        {u"\\Windows\\mail.exe", u"\\Windows\\mail.exe"},
        {u"\\", u"\\"},
        {u".", u""},
        {u"", u""},
    };
    for (const auto& c : cases) {
        // The zero fill supplies the terminator, which std::copy does not bring along.
        WCHAR path[SettingTextCapacity] = {};
        std::copy(c.chosen.begin(), c.chosen.end(), path);
        CleanChosenPath(path);
        EXPECT_EQ(std::u16string(path), c.cleaned) << std::string(c.chosen.begin(), c.chosen.end());
    }
}

}  // namespace
