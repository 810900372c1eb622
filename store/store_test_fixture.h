// Test fixture for the store's operations: a fresh device with its contact store and imaging, empty
// process-wide tables, and contacts made through the store's own objects.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/metrics.h"
#include "index/test_contacts.h"
#include "platform/base/scratch_device.h"
#include "platform/base/wide.h"
#include "platform/imaging/imaging.h"
#include "platform/store/contact_database.h"
#include "platform/store/contact_editor.h"
#include "platform/store/pocket_outlook.h"
#include "store/contact_tables.h"
#include "store/loader.h"
#include "store/outlook_access.h"
#include "store/pictures.h"

namespace store_test {

// The editor the tests script: it replaces the edited fields with `EditorResult` and answers
// `EditorAnswer`; `EditorCalls` counts its runs.
inline ContactFields EditorResult;
inline HRESULT EditorAnswer = S_OK;
inline int EditorCalls = 0;
inline HRESULT ScriptedEditor(HWND, ContactFields& fields) {
    ++EditorCalls;
    if (EditorAnswer == S_OK) fields = EditorResult;
    return EditorAnswer;
}

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterContactStoreClasses();
        RegisterImagingClasses();
        ResetTables();
        ActionList = {};
        DetailLines = {};
        LoadComplete.store(0);
        StoreContactTotal.store(0);
        ScaleFactor = 1;
        EditorResult = {};
        EditorAnswer = S_OK;
        EditorCalls = 0;
        SetContactEditor(ScriptedEditor);
    }
    void TearDown() override {
        ReleaseAllPictures();
        ReleaseDefaultPicture();
        SetContactEditor(nullptr);
    }

    // Saves a new contact holding `fields` (picture included) and answers its object id.
    static CEOID StoreContact(const ContactFields& fields) {
        OutlookConnection connection(OutlookConnection::Use::Items);
        if (!connection.IsOpen()) return 0;
        ComRef<IDispatch> created;
        ComRef<IItem> item;
        if (FAILED(connection.Items()->CreateItem(olContactItem, created.Out())) ||
            FAILED(created->QueryInterface(IID_IItem, item.OutVoid()))) {
            return 0;
        }
        const ContactFields scripted = EditorResult;
        const HRESULT answer = EditorAnswer;
        EditorResult = fields;
        EditorAnswer = S_OK;
        const int calls = EditorCalls;
        CEOID oid = 0;
        if (item->Edit(nullptr) == S_OK) item->get_Oid(&oid);
        EditorResult = scripted;
        EditorAnswer = answer;
        EditorCalls = calls;
        return oid;
    }

    static ContactFields Named(const std::u16string& first, const std::u16string& last = u"",
                               const std::u16string& categories = u"") {
        ContactFields fields;
        fields.firstName = first;
        fields.lastName = last;
        fields.categories = categories;
        return fields;
    }

    // Many contacts at once, straight into the database (each through the objects would take a
    // connection of its own).
    static void StoreMany(int count, const std::u16string& prefix = u"Person") {
        std::unique_ptr<ContactDatabase> database;
        ASSERT_TRUE(SUCCEEDED(ContactDatabase::Open(DeviceFolderFile("contacts.db"), database, nullptr)));
        for (int i = 0; i < count; ++i) {
            ContactFields fields;
            fields.firstName = prefix + FromUtf8(std::to_string(i));
            CEOID oid = 0;
            ASSERT_TRUE(SUCCEEDED(database->InsertContact(fields, oid)));
        }
    }

    static std::string EventLog() {
        std::ifstream in(DeviceFolderFile("events.jsonl"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static std::u16string Text(const WCHAR* text) { return std::u16string(text); }

    ScratchDevice device_;
};

}  // namespace store_test
