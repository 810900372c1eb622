// Packing and applying property values.
#include "platform/store/property_values.h"

#include <cstring>
#include <limits>

#include "platform/base/memory.h"
#include "platform/base/wide.h"
#include "platform/store/contact_database.h"
#include "platform/store/contact_properties.h"

namespace {

// Where packed values come from: a contact's fields, or the full load's row of its seven texts.
struct FieldSource {
    // Borrowed, not copied: the views that Text returns point into these strings, so the fields
    // must stay alive and unchanged while Pack runs.
    const ContactFields& fields;

    // Empty when the contact has no such text.
    std::u16string_view Text(CEPROPID id) const {
        const TextProperty* property = FindTextProperty(id);
        if (property == nullptr) return {};
        return fields.*(property->field);
    }
    // A stored date that is not valid counts as absent, so Pack converts only valid dates to a
    // FILETIME.
    std::optional<ContactDate> Date(CEPROPID id) const {
        const DateProperty* property = FindDateProperty(id);
        if (property == nullptr) return std::nullopt;
        const auto& date = fields.*(property->field);
        return date && IsValidContactDate(*date) ? date : std::nullopt;
    }
};

// Offers the same Text and Date calls as FieldSource, which is all that Pack asks of a source.
struct SummarySource {
    const ContactSummaries& rows;
    std::size_t row;

    std::u16string_view Text(CEPROPID id) const {
        const std::size_t i = SummaryIndexOf(id);
        return i < kSummaryTextCount ? rows.Text(row, i) : std::u16string_view();
    }
    std::optional<ContactDate> Date(CEPROPID) const { return std::nullopt; }
};

// Works in two passes: the first adds up the block's size, the second fills the records and the
// texts behind them. Two ids of which one has the text "Ann" need two records plus 8 bytes, three
// characters and a terminator. Both passes must count the same texts, or the copy would overrun
// the block.
template <typename Source>
HRESULT Pack(const Source& source, CEOID oid, const CEPROPID* ids, WORD count, ULONG flags,
             CEPROPVAL** values, ULONG* bufferSize, HANDLE heap) {
    // The texts of the first requests are looked up once, for the size and for the copy.
    constexpr WORD kKeptTexts = 16;
    std::u16string_view kept[kKeptTexts];
    // From the seventeenth request on, the text is looked up a second time instead of being kept.
    const auto textOf = [&](WORD i) { return i < kKeptTexts ? kept[i] : source.Text(ids[i]); };
    std::size_t needed = sizeof(CEPROPVAL) * count;
    for (WORD i = 0; i < count; ++i) {
        const std::u16string_view text = source.Text(ids[i]);
        if (i < kKeptTexts) kept[i] = text;
        if (!text.empty()) needed += (text.size() + 1) * sizeof(WCHAR);
    }
    // The size is reported through a ULONG, which would cut off a larger value.
    if (needed > std::numeric_limits<ULONG>::max()) return E_OUTOFMEMORY;

    void* block = *values;
    // *bufferSize is read only when the caller passed a block. A block that is large enough is
    // used as it is, and its reported size stays unchanged.
    if (block == nullptr || *bufferSize < needed) {
        if ((flags & CEDB_ALLOWREALLOC) == 0) {
            *bufferSize = static_cast<ULONG>(needed);
            return HRESULT_INSUFFICIENT_BUFFER;
        }
        if (heap == nullptr) heap = GetProcessHeap();
        block = block == nullptr ? HeapAlloc(heap, 0, needed) : HeapReAlloc(heap, 0, block, needed);
        if (block == nullptr) return E_OUTOFMEMORY;  // a block the caller had stays theirs, unchanged
        *values = static_cast<CEPROPVAL*>(block);
        *bufferSize = static_cast<ULONG>(needed);
    }

    auto* records = static_cast<CEPROPVAL*>(block);
    auto* texts = reinterpret_cast<WCHAR*>(records + count);
    for (WORD i = 0; i < count; ++i) {
        CEPROPVAL& value = records[i];
        std::memset(&value, 0, sizeof value);
        value.propid = ids[i];
        // Every record starts as not found, and only a branch below that fills in a value clears
        // the mark.
        value.wFlags = CEDB_PROPNOTFOUND;
        if (const std::u16string_view text = textOf(i); !text.empty()) {
            std::memcpy(texts, text.data(), text.size() * sizeof(WCHAR));
            texts[text.size()] = 0;
            value.val.lpwstr = texts;
            const std::size_t bytes = (text.size() + 1) * sizeof(WCHAR);
            // The field has 16 bits, so long texts are capped: 40,000 characters take 80,002 bytes
            // but report 0xFFFF. The text itself is still copied whole, and its terminator marks
            // the end.
            value.wLenData = static_cast<WORD>(std::min<std::size_t>(bytes, 0xFFFF));
            value.wFlags = 0;
            texts += text.size() + 1;
        } else if (const auto date = source.Date(ids[i])) {
            value.val.filetime = FileTimeOfDate(*date);
            value.wFlags = 0;
        } else if (ids[i] == PIMPR_OID && oid != 0) {
            // An oid of 0 does not get here, so a contact without an id answers PIMPR_OID as not
            // found.
            value.val.ulVal = oid;
            value.wFlags = 0;
        }
    }
    return S_OK;
}

}  // namespace

HRESULT PackPropertyValues(const ContactFields& fields, CEOID oid, const CEPROPID* ids, WORD count,
                           ULONG flags, CEPROPVAL** values, ULONG* bufferSize, HANDLE heap) {
    return Pack(FieldSource{fields}, oid, ids, count, flags, values, bufferSize, heap);
}

// Ask this before PackSummaryValues: for any other id, such as a birthday, the row would answer
// not found even when the contact has a value.
bool SummaryHolds(const CEPROPID* ids, WORD count) {
    for (WORD i = 0; i < count; ++i) {
        if (ids[i] != PIMPR_OID && SummaryIndexOf(ids[i]) == kSummaryTextCount) return false;
    }
    return true;
}

HRESULT PackSummaryValues(const ContactSummaries& rows, std::size_t row, const CEPROPID* ids, WORD count,
                          ULONG flags, CEPROPVAL** values, ULONG* bufferSize, HANDLE heap) {
    return Pack(SummarySource{rows, row}, rows.Oid(row), ids, count, flags, values, bufferSize, heap);
}

HRESULT ApplyPropertyValues(const CEPROPVAL* values, WORD count, ContactFields& fields) {
    // Changes go to a copy, so a bad value late in the list leaves the caller's fields untouched.
    // When an id occurs twice, the later value wins.
    ContactFields changed = fields;
    for (WORD i = 0; i < count; ++i) {
        const CEPROPVAL& value = values[i];
        const bool clear = (value.wFlags & CEDB_PROPDELETE) != 0;
        if (const TextProperty* text = FindTextProperty(value.propid)) {
            // A null pointer clears the text just as the delete flag does. The length comes from
            // the terminator; wLenData is not consulted.
            const WCHAR* source = clear ? nullptr : value.val.lpwstr;
            changed.*(text->field) = source != nullptr ? std::u16string(source, WideLength(source)) : u"";
        } else if (const DateProperty* date = FindDateProperty(value.propid)) {
            // Checked before the conversion, so a value that clears the date needs no valid
            // filetime.
            if (clear) {
                changed.*(date->field) = std::nullopt;
                continue;
            }
            const auto day = DateOfFileTime(value.val.filetime);
            if (!day) return E_INVALIDARG;
            changed.*(date->field) = day;
        } else {
            return E_INVALIDARG;
        }
    }
    fields = std::move(changed);
    return S_OK;
}
