// The application's full load of 4100 contacts through the store's objects: one connection, the
// contacts folder, every item's seven texts and object id.
#include <benchmark/benchmark.h>

#include "platform/base/scratch_device.h"
#include "platform/base/wide.h"
#include "platform/store/contact_database.h"
#include "platform/store/pocket_outlook.h"

namespace {

constexpr int kContacts = 4100;
using Getter = HRESULT (IContact::*)(BSTR*);

void FillStore() {
    std::unique_ptr<ContactDatabase> database;
    if (FAILED(ContactDatabase::Open(DeviceFolderFile("contacts.db"), database, nullptr))) return;
    for (int i = 0; i < kContacts; ++i) {
        const std::u16string n = FromUtf8(std::to_string(i));
        ContactFields f;
        f.firstName = u"First" + n;
        f.lastName = u"Lastname" + n;
        f.companyName = i % 3 == 0 ? u"Company " + n : u"";
        f.categories = i % 4 == 0 ? u"Favorites, Business" : u"Personal";
        f.email1 = u"person" + n + u"@example.com";
        f.mobilePhone = u"+81 90 0000 " + n;
        // The address here and the picture below are stored but are not among the texts the load
        // reads.
        f.homeAddress = u"1-2-3 Somewhere\r\nTokyo";
        if (i % 10 == 0) f.picture.assign(4000, static_cast<BYTE>(i));
        CEOID oid;
        database->InsertContact(f, oid);
    }
}

void BM_FullLoad(benchmark::State& state) {
    ScratchDevice device;
    FillStore();
    // CoCreateInstance finds CLSID_Application only once its class is registered, so this precedes
    // the loop.
    RegisterContactStoreClasses();
    for (auto _ : state) {
        // COM, the logon and the folder are set up and torn down within each iteration, so the
        // time covers the connection as well as the items.
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        IPOutlookApp* app = nullptr;
        CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp,
                         reinterpret_cast<void**>(&app));
        app->Logon(nullptr);
        IFolder* folder = nullptr;
        app->GetDefaultFolder(olFolderContacts, &folder);
        IPOutlookItemCollection* items = nullptr;
        folder->get_Items(&items);
        int count = 0;
        items->get_Count(&count);
        std::size_t characters = 0;
        // Items are numbered from 1, so the last one is `count` itself.
        for (int i = 1; i <= count; ++i) {
            IDispatch* item = nullptr;
            items->Item(i, &item);
            IContact* contact = nullptr;
            // QueryInterface adds a reference of its own, which is why both `contact` and `item`
            // are released below.
            item->QueryInterface(IID_IContact, reinterpret_cast<void**>(&contact));
            const Getter getters[] = {
                &IContact::get_FirstName,     &IContact::get_LastName,      &IContact::get_CompanyName,
                &IContact::get_Categories,    &IContact::get_Email1Address, &IContact::get_Email2Address,
                &IContact::get_Email3Address,
            };
            for (auto getter : getters) {
                BSTR text = nullptr;
                (contact->*getter)(&text);
                // Each getter hands over a string that the caller must free. Both calls accept
                // null, which counts as length 0.
                characters += SysStringLen(text);
                SysFreeString(text);
            }
            long oid = 0;
            contact->get_Oid(&oid);
            benchmark::DoNotOptimize(oid);
            contact->Release();
            item->Release();
        }
        // The objects got from the application go before Logoff and its own release;
        // CoUninitialize comes last, when no interface pointer is held any more.
        items->Release();
        folder->Release();
        app->Logoff();
        app->Release();
        CoUninitialize();
        // A load that found fewer contacts would look fast, so a wrong count marks the run as
        // failed.
        if (count != kContacts) state.SkipWithError("the store did not give every contact");
        benchmark::DoNotOptimize(characters);
    }
}
BENCHMARK(BM_FullLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
