// One connection to the contact store, item look-up and property values.
#include "store/outlook_access.h"

#include "platform/base/memory.h"

OutlookConnection::OutlookConnection(Use use) {
    initialised_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    if (!initialised_) return;
    HRESULT created = E_FAIL;
    if (use == Use::FullLoad) {
        created = CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp,
                                   reinterpret_cast<void**>(&app_));
    } else {
        created = CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp2,
                                   reinterpret_cast<void**>(&items_));
        app_ = items_;
    }
    if (FAILED(created) || app_ == nullptr) {
        app_ = items_ = nullptr;
        return;
    }
    loggedOn_ = SUCCEEDED(app_->Logon(nullptr));
}

OutlookConnection::~OutlookConnection() {
    // The result of logging off only matters to callers that asked with Close().
    static_cast<void>(Close());
}

HRESULT OutlookConnection::Close() {
    if (closed_) return S_OK;
    closed_ = true;
    HRESULT result = E_FAIL;
    if (loggedOn_) result = app_->Logoff();
    loggedOn_ = false;
    if (app_ != nullptr) app_->Release();
    app_ = items_ = nullptr;
    if (initialised_) CoUninitialize();
    initialised_ = false;
    return result;
}

ComRef<IItem> OpenContactItem(IPOutlookApp2* app, CEOID oid) {
    ComRef<IItem> item;
    if (app != nullptr && FAILED(app->GetItemFromOidEx(oid, 0, item.Out()))) item.Reset();
    return item;
}

PropertyValues::~PropertyValues() {
    if (values_ != nullptr) HeapFree(GetProcessHeap(), 0, values_);
}

bool PropertyValues::Read(IItem* item, const CEPROPID* ids, WORD count) {
    count_ = 0;
    if (item == nullptr) return false;
    // The block of an earlier read is offered again: the store fills it in place when it is large
    // enough and grows it otherwise, so a run of reads allocates once.
    const HRESULT read = item->GetProps(ids, CEDB_ALLOWREALLOC, count, &values_, &size_, GetProcessHeap());
    if (FAILED(read) || values_ == nullptr) return false;
    count_ = count;
    return true;
}

const CEPROPVAL* PropertyValues::Present(WORD index, WORD type) const {
    if (index >= count_) return nullptr;
    const CEPROPVAL& value = values_[index];
    if ((value.wFlags & CEDB_PROPNOTFOUND) != 0 || TypeFromPropId(value.propid) != type) return nullptr;
    return &value;
}

const WCHAR* PropertyValues::Text(WORD index) const {
    const CEPROPVAL* value = Present(index, CEVT_LPWSTR);
    return value != nullptr && value->val.lpwstr != nullptr ? value->val.lpwstr : u"";
}

CEOID PropertyValues::Oid(WORD index) const {
    const CEPROPVAL* value = Present(index, CEVT_OID);
    return value != nullptr ? value->val.ulVal : 0;
}
