// The store shared between threads and processes: each with its own connection.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <thread>

#include "platform/base/device_folder.h"
#include "platform/base/scratch_device.h"
#include "platform/base/wide.h"
#include "platform/store/contact_database.h"
#include "platform/store/store_test_support.h"

namespace {

// Puts the store under writers and readers that work at the same time, first in two processes and
// then in three threads. Each contact derives its name and e-mail from one number, so a reader can
// spot a half-written one without knowing which numbers exist yet. LoadAll reads through the
// application's interfaces and returns the count with that verdict, and both tests rest on it.
constexpr int kImported = 300;

std::u16string Number(int i) {
    return FromUtf8(std::to_string(i));
}

// Every contact the importer writes carries its number in both its name and its e-mail.
bool IsWhole(IContact* contact) {
    const std::u16string name = TextOf([&](BSTR* v) { return contact->get_FirstName(v); });
    const std::u16string email = TextOf([&](BSTR* v) { return contact->get_Email1Address(v); });
    // For "Name 12", substr(5) gives "12", and the e-mail must be 12 before the fixed domain. The
    // size test comes first because substr throws when the name is shorter than 5.
    return name.size() > 5 && email == name.substr(5) + u"@example.com";
}

// The full load's count, and whether every contact in it was whole.
std::pair<int, bool> LoadAll(IPOutlookApp2* app) {
    ComRef<IFolder> folder;
    if (FAILED(app->GetDefaultFolder(olFolderContacts, folder.Out()))) return {-1, false};
    ComRef<IPOutlookItemCollection> items;
    int count = -1;
    bool whole = true;
    if (SUCCEEDED(folder->get_Items(items.Out()))) {
        items->get_Count(&count);
        for (int i = 1; i <= count; ++i) {
            ComRef<IDispatch> item;
            items->Item(i, item.Out());
            ComRef<IContact> contact;
            item->QueryInterface(IID_IContact, contact.OutVoid());
            whole = whole && IsWhole(contact.Get());
        }
    }
    return {count, whole};
}

TEST(StoreConcurrencyTest, another_process_imports_while_the_device_reads) {
    ScratchDevice device;
    {
        // This connection ends before the fork, because a SQLite connection must not be carried
        // into a child process.
        StoreConnection create;
        ASSERT_EQ(create.logon, S_OK);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit skips the destructors and exit handlers copied from the parent; codes 2 and 3 tell a
    // failed open from a failed insert.
    if (child == 0) {
        std::unique_ptr<ContactDatabase> database;
        if (FAILED(ContactDatabase::Open(DeviceFolderFile("contacts.db"), database, nullptr))) _exit(2);
        for (int i = 0; i < kImported; ++i) {
            ContactFields fields;
            fields.firstName = u"Name " + Number(i);
            fields.email1 = Number(i) + u"@example.com";
            CEOID oid;
            if (FAILED(database->InsertContact(fields, oid))) _exit(3);
        }
        _exit(0);
    }
    int status = 0;
    int previous = 0;
    bool childDone = false;
    while (!childDone) {
        // WNOHANG returns 0 while the child runs. The load below still follows in the pass that
        // reaps it, so one load sees the finished import.
        childDone = waitpid(child, &status, WNOHANG) == child;
        StoreConnection store;
        ASSERT_EQ(store.logon, S_OK);
        const auto [count, whole] = LoadAll(store.app);
        EXPECT_GE(count, previous);
        EXPECT_TRUE(whole);
        previous = count;
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    StoreConnection store;
    ASSERT_EQ(store.logon, S_OK);
    EXPECT_EQ(LoadAll(store.app), std::make_pair(kImported, true));
}

TEST(StoreConcurrencyTest, threads_with_their_own_connections_add_and_read) {
    ScratchDevice device;
    constexpr int kPerThread = 60;
    std::vector<std::vector<CEOID>> added(3);
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        // t is copied because the loop changes it; each thread appends to its own inner list, so
        // the lists need no lock.
        threads.emplace_back([t, &added] {
            for (int i = 0; i < kPerThread; ++i) {
                StoreConnection store;  // one short connection per operation, as the application does
                if (FAILED(store.logon)) return;
                const int n = t * 1000 + i;
                added[t].push_back(AddContact(store.app, u"Name " + Number(n), Number(n) + u"@example.com"));
                // The extra 0 makes the list too long and is no valid id, so both checks below
                // fail.
                if (!LoadAll(store.app).second) added[t].push_back(0);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    std::set<CEOID> oids;
    for (const auto& list : added) {
        EXPECT_EQ(list.size(), static_cast<std::size_t>(kPerThread));
        for (const CEOID oid : list) {
            EXPECT_NE(oid, 0u);
            oids.insert(oid);
        }
    }
    EXPECT_EQ(oids.size(), 3u * kPerThread);
}

}  // namespace
