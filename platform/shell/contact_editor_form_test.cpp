/*
 * Runs the contact editor form on a sample record through scripted input. The form tests hand
 * Drive the blocking call together with a list of steps, which press keys, tap text and look at
 * the screen while the form is up. Once the call has returned, the edit and cancel tests compare
 * its result code and the whole record with a fresh Sample(). The scrolling test instead records
 * what was visible and where the focus lay, and checks that afterwards.
 */
#include <gtest/gtest.h>

#include "platform/shell/contact_editor_form.h"
#include "platform/shell/shell_test_support.h"
#include "platform/store/contact_editor.h"
#include "platform/window/window_overview.h"

namespace {

using shell_test::ShellTest;

class ContactEditorFormTest : public ShellTest {
protected:
    // Built anew on each call, so one copy can be edited and another compared with it. No test
    // edits the birthday or the picture, yet comparing whole records catches their loss.
    ContactFields Sample() {
        ContactFields fields;
        fields.firstName = u"Ann";
        fields.lastName = u"Lee";
        fields.mobilePhone = u"090-1234";
        fields.notes = u"first line";
        fields.birthday = ContactDate{1990, 4, 1};
        fields.picture = {1, 2, 3};
        return fields;
    }
    static void Type(const std::u16string& text) {
        for (char16_t c : text) PostDeviceChar(c);
    }
    static RECT FormRect() {
        RECT rect{};
        GetWindowRect(TopWindowOfClass(u"ContactEditor"), &rect);
        return rect;
    }
};

TEST_F(ContactEditorFormTest, device_start_registers_the_form_as_the_stores_editor) {
    EXPECT_EQ(GetContactEditor(), &RunContactEditorForm);
}

TEST_F(ContactEditorFormTest, ok_saves_an_edited_field_and_keeps_the_others) {
    ContactFields fields = Sample();
    HRESULT result = E_FAIL;
    // End puts the caret behind "Ann", so the typed "e" gives "Anne". Down moves on to the last
    // name, where End and "-Smith" give "Lee-Smith".
    Drive([&] { result = RunContactEditorForm(owner_, fields); },
          {[] {
               EXPECT_TRUE(Shows(u"First name"));
               EXPECT_TRUE(Shows(u"Ann"));
               Key(VK_END);
               Type(u"e");
           },
           [] { Key(VK_DOWN); }, [] { Key(VK_END); }, [] { Type(u"-Smith"); },
           [] { EXPECT_TRUE(TapText(u"OK")); }});
    EXPECT_EQ(result, S_OK);
    ContactFields expected = Sample();
    expected.firstName = u"Anne";
    expected.lastName = u"Lee-Smith";
    EXPECT_EQ(fields, expected);
    EXPECT_TRUE(IsWindowEnabled(owner_));
}

TEST_F(ContactEditorFormTest, cancel_leaves_the_record_as_it_was) {
    for (bool bySoftKey : {false, true}) {
        ContactFields fields = Sample();
        HRESULT result = E_FAIL;
        Drive([&] { result = RunContactEditorForm(owner_, fields); },
              {[] { Type(u"xyz"); },
               [bySoftKey] {
                   if (bySoftKey) {
                       EXPECT_TRUE(TapText(u"Cancel"));
                   } else {
                       Key(VK_ESCAPE);
                   }
               }});
        EXPECT_EQ(result, S_FALSE);
        EXPECT_EQ(fields, Sample());
    }
}

TEST_F(ContactEditorFormTest, form_is_taller_than_the_screen_and_scrolls_to_the_focused_field) {
    ContactFields fields = Sample();
    // Each flag starts at the value its check rejects, so a step that never ran fails the test.
    bool notesShownAtStart = true, firstShownAtEnd = true, notesShownAtEnd = false;
    RECT focused{}, form{};
    std::vector<std::function<void()>> steps = {[&] { notesShownAtStart = Shows(u"Notes"); }};
    for (int i = 0; i < 40; ++i) steps.push_back([] { Key(VK_DOWN); });
    // The rectangles must be read inside this step, while the form still exists; Escape comes last
    // because it ends the modal call.
    steps.push_back([&] {
        notesShownAtEnd = Shows(u"Notes") && Shows(u"first line");
        firstShownAtEnd = Shows(u"First name");
        GetWindowRect(GetFocus(), &focused);
        form = FormRect();
        Key(VK_ESCAPE);
    });
    Drive([&] { RunContactEditorForm(owner_, fields); }, steps);
    EXPECT_FALSE(notesShownAtStart);
    EXPECT_TRUE(notesShownAtEnd);
    EXPECT_FALSE(firstShownAtEnd);
    EXPECT_GE(focused.top, form.top);
    EXPECT_LE(focused.bottom, form.bottom);
}

}  // namespace
