// Test helpers for the contact store: one connection as the application makes it, and contacts made
// through the store's own objects.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com/com_ref.h"
#include "platform/store/contact_properties.h"
#include "platform/store/pocket_outlook.h"

// CoInitializeEx, CoCreateInstance of the application, Logon; undone in reverse on destruction.
class StoreConnection {
public:
    StoreConnection() {
        RegisterContactStoreClasses();
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        created = CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp2,
                                   held_.OutVoid());
        app = held_.Get();
        if (SUCCEEDED(created)) logon = app->Logon(nullptr);
    }
    ~StoreConnection() {
        if (app != nullptr) app->Logoff();
        held_.Reset();  // before the library goes
        CoUninitialize();
    }
    StoreConnection(const StoreConnection&) = delete;
    StoreConnection& operator=(const StoreConnection&) = delete;

    IPOutlookApp2* app = nullptr;  // owned by `held_`
    HRESULT created = E_FAIL;
    HRESULT logon = E_FAIL;

private:
    ComRef<IPOutlookApp2> held_;
};

// A contact with the given first name and e-mail, saved through CreateItem; answers its object id (0 on
// failure).
inline CEOID AddContact(IPOutlookApp2* app, const std::u16string& firstName,
                        const std::u16string& email = u"") {
    ComRef<IDispatch> created;
    if (FAILED(app->CreateItem(olContactItem, created.Out()))) return 0;
    ComRef<IItem> item;
    created->QueryInterface(IID_IItem, item.OutVoid());
    CEPROPVAL values[2] = {};
    values[0].propid = PIMPR_FIRST_NAME;
    values[0].val.lpwstr = const_cast<WCHAR*>(firstName.c_str());
    values[1].propid = PIMPR_EMAIL1_ADDRESS;
    values[1].val.lpwstr = const_cast<WCHAR*>(email.c_str());
    CEOID oid = 0;
    if (SUCCEEDED(item->SetProps(0, 2, values)) && SUCCEEDED(item->Save())) item->get_Oid(&oid);
    return oid;
}

// The text of a BSTR getter, freeing the string; "<failed>" when the getter failed.
template <typename Getter>
std::u16string TextOf(Getter getter) {
    BSTR value = nullptr;
    if (FAILED(getter(&value))) return u"<failed>";
    std::u16string text(value, SysStringLen(value));
    SysFreeString(value);
    return text;
}

// Object ids of the full load, in collection order.
inline std::vector<CEOID> FullLoadOids(IPOutlookApp2* app) {
    std::vector<CEOID> oids;
    ComRef<IFolder> folder;
    if (FAILED(app->GetDefaultFolder(olFolderContacts, folder.Out()))) return oids;
    ComRef<IPOutlookItemCollection> items;
    if (SUCCEEDED(folder->get_Items(items.Out()))) {
        int count = 0;
        items->get_Count(&count);
        for (int i = 1; i <= count; ++i) {
            ComRef<IDispatch> item;
            if (FAILED(items->Item(i, item.Out()))) continue;
            ComRef<IContact> contact;
            item->QueryInterface(IID_IContact, contact.OutVoid());
            long oid = 0;
            contact->get_Oid(&oid);
            oids.push_back(static_cast<CEOID>(oid));
        }
    }
    return oids;
}
