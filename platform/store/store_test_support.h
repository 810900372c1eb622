// Test helpers for the contact store: one connection as the application makes it, and contacts made
// through the store's own objects.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/store/contact_properties.h"
#include "platform/store/pocket_outlook.h"

// CoInitializeEx, CoCreateInstance of the application, Logon; undone in reverse on destruction.
class StoreConnection {
public:
    StoreConnection() {
        RegisterContactStoreClasses();
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        created = CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp2,
                                   reinterpret_cast<void**>(&app));
        if (SUCCEEDED(created)) logon = app->Logon(nullptr);
    }
    ~StoreConnection() {
        if (app != nullptr) {
            app->Logoff();
            app->Release();
        }
        CoUninitialize();
    }
    StoreConnection(const StoreConnection&) = delete;
    StoreConnection& operator=(const StoreConnection&) = delete;

    IPOutlookApp2* app = nullptr;
    HRESULT created = E_FAIL;
    HRESULT logon = E_FAIL;
};

// A contact with the given first name and e-mail, saved through CreateItem; answers its object id (0 on
// failure).
inline CEOID AddContact(IPOutlookApp2* app, const std::u16string& firstName,
                        const std::u16string& email = u"") {
    IDispatch* created = nullptr;
    if (FAILED(app->CreateItem(olContactItem, &created))) return 0;
    IItem* item = nullptr;
    created->QueryInterface(IID_IItem, reinterpret_cast<void**>(&item));
    created->Release();
    CEPROPVAL values[2] = {};
    values[0].propid = PIMPR_FIRST_NAME;
    values[0].val.lpwstr = const_cast<WCHAR*>(firstName.c_str());
    values[1].propid = PIMPR_EMAIL1_ADDRESS;
    values[1].val.lpwstr = const_cast<WCHAR*>(email.c_str());
    CEOID oid = 0;
    if (SUCCEEDED(item->SetProps(0, 2, values)) && SUCCEEDED(item->Save())) item->get_Oid(&oid);
    item->Release();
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
    IFolder* folder = nullptr;
    if (FAILED(app->GetDefaultFolder(olFolderContacts, &folder))) return oids;
    IPOutlookItemCollection* items = nullptr;
    if (SUCCEEDED(folder->get_Items(&items))) {
        int count = 0;
        items->get_Count(&count);
        for (int i = 1; i <= count; ++i) {
            IDispatch* item = nullptr;
            if (FAILED(items->Item(i, &item))) continue;
            IContact* contact = nullptr;
            item->QueryInterface(IID_IContact, reinterpret_cast<void**>(&contact));
            long oid = 0;
            contact->get_Oid(&oid);
            oids.push_back(static_cast<CEOID>(oid));
            contact->Release();
            item->Release();
        }
        items->Release();
    }
    folder->Release();
    return oids;
}
