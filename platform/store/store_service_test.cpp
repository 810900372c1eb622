// The store service's kept connection and read-ahead never show a logon anything but the store as it is.
#include "platform/store/store_service.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/base/device_folder.h"
#include "platform/base/scratch_device.h"
#include "platform/store/store_test_support.h"

namespace {

// The first names of the full load, in its order.
std::vector<std::u16string> FullLoadNames(IPOutlookApp2* app) {
    std::vector<std::u16string> names;
    ComRef<IFolder> folder;
    ComRef<IPOutlookItemCollection> items;
    int count = 0;
    if (FAILED(app->GetDefaultFolder(olFolderContacts, folder.Out())) ||
        FAILED(folder->get_Items(items.Out())) || FAILED(items->get_Count(&count)))
        return {u"<failed>"};
    for (int i = 1; i <= count; ++i) {
        ComRef<IDispatch> item;
        ComRef<IContact> contact;
        if (FAILED(items->Item(i, item.Out())) ||
            FAILED(item->QueryInterface(IID_IContact, contact.OutVoid())))
            return {u"<failed>"};
        names.push_back(TextOf([&](BSTR* v) { return contact->get_FirstName(v); }));
    }
    return names;
}

// A store of its own at `path` holding one contact named `name`.
void MakeStore(const std::string& path, const std::u16string& name) {
    std::unique_ptr<ContactDatabase> database;
    ASSERT_EQ(ContactDatabase::Open(path, database, nullptr), S_OK);
    ContactFields fields;
    fields.firstName = name;
    CEOID oid = 0;
    ASSERT_EQ(database->InsertContact(fields, oid), S_OK);
}

class StoreServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        MakeStore(path, u"Ann");
        StartContactStoreService(path);
    }
    void TearDown() override { StopContactStoreService(); }

    ScratchDevice device;
    const std::string path = DeviceFolderFile("contacts.db");
};

TEST_F(StoreServiceTest, the_full_load_read_ahead_gives_way_to_any_later_commit) {
    {
        StoreConnection store;
        ASSERT_EQ(store.logon, S_OK);
        EXPECT_EQ(FullLoadNames(store.app), (std::vector<std::u16string>{u"Ann"}));
        AddContact(store.app, u"Bob");  // through the kept connection itself
    }
    MakeStore(path, u"Cy");  // through a connection of another program
    {
        StoreConnection store;
        ASSERT_EQ(store.logon, S_OK);
        EXPECT_EQ(FullLoadNames(store.app), (std::vector<std::u16string>{u"Ann", u"Bob", u"Cy"}));
    }
    // Read ahead again by a new start, then changed by this logon before its full load.
    StopContactStoreService();
    StartContactStoreService(path);
    StoreConnection store;
    ASSERT_EQ(store.logon, S_OK);
    AddContact(store.app, u"Dee");
    EXPECT_EQ(FullLoadNames(store.app), (std::vector<std::u16string>{u"Ann", u"Bob", u"Cy", u"Dee"}));
}

TEST_F(StoreServiceTest, a_kept_connection_is_given_only_to_the_file_it_opened) {
    { StoreConnection store; }  // the connection is kept from here on
    const std::string other = device.Folder() + "/other.db";
    MakeStore(other, u"Zed");
    ASSERT_EQ(::rename(other.c_str(), path.c_str()), 0);
    {
        StoreConnection store;
        ASSERT_EQ(store.logon, S_OK);
        EXPECT_EQ(FullLoadNames(store.app), (std::vector<std::u16string>{u"Zed"}));
    }
    // The same file written over by something other than the store is checked as on a first open.
    std::ofstream(path, std::ios::binary | std::ios::in) << "not a contact store at all";
    StoreConnection store;
    EXPECT_EQ(store.logon, STORE_E_BADFILE);
}

TEST_F(StoreServiceTest, stopping_closes_the_store_and_leaves_no_log_files) {
    { StoreConnection store; }
    StopContactStoreService();
    EXPECT_NE(::access((path + "-wal").c_str(), F_OK), 0);
    EXPECT_NE(::access((path + "-shm").c_str(), F_OK), 0);
    // After the service, every logon opens and closes its own connection again.
    { StoreConnection store; }
    EXPECT_NE(::access((path + "-wal").c_str(), F_OK), 0);
}

}  // namespace
