// The program's side of the device's contact store: one short connection per operation, the contact
// items it opens and the property values it reads.
//
// Every operation opens its own `OutlookConnection` and lets it close when the operation returns:
// the component library is initialised for the calling thread, the application object is created and
// logged on, and all of it is undone in reverse order. Only the full load asks for the first
// application interface; every other use needs the second one, which opens items by object id.
#pragma once

#include "platform/base/types.h"
#include "platform/com/com_ref.h"
#include "platform/store/pocket_outlook.h"

class OutlookConnection {
public:
    enum class Use { FullLoad, Items };

    explicit OutlookConnection(Use use);
    ~OutlookConnection();
    OutlookConnection(const OutlookConnection&) = delete;
    OutlookConnection& operator=(const OutlookConnection&) = delete;

    // True when the application object was created and logged on.
    bool IsOpen() const { return loggedOn_; }
    // The application; null unless open. Items() is null for a full-load connection.
    IPOutlookApp* App() const { return loggedOn_ ? app_ : nullptr; }
    IPOutlookApp2* Items() const { return loggedOn_ ? items_ : nullptr; }

    // Logs off, releases the application and uninitialises the library now; the result of logging off
    // (a failure when the connection never opened). Later calls, and the destructor, do nothing more.
    HRESULT Close();

private:
    bool initialised_ = false;
    bool loggedOn_ = false;
    bool closed_ = false;
    IPOutlookApp* app_ = nullptr;
    IPOutlookApp2* items_ = nullptr;  // the same object as app_ when asked for the second interface
};

// The contact item with that object id; empty when the store has none (or `app` is null).
ComRef<IItem> OpenContactItem(IPOutlookApp2* app, CEOID oid);

// The values of one property request, freed to the process heap when they go.
class PropertyValues {
public:
    PropertyValues() = default;
    ~PropertyValues();
    PropertyValues(const PropertyValues&) = delete;
    PropertyValues& operator=(const PropertyValues&) = delete;

    // Asks `item` for `count` properties in that order, in the block of the last read when it is large
    // enough; false (and no values) when the request failed or answered nothing.
    bool Read(IItem* item, const CEPROPID* ids, WORD count);

    // The text of value `index` when the store reports it present and it is a text, else empty.
    const WCHAR* Text(WORD index) const;
    // The object id of value `index`, or 0 when absent or not an id.
    CEOID Oid(WORD index) const;

private:
    const CEPROPVAL* Present(WORD index, WORD type) const;

    CEPROPVAL* values_ = nullptr;
    ULONG size_ = 0;  // of the block, in bytes
    WORD count_ = 0;
};
