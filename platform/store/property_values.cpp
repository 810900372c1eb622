// Packing and applying property values.
#include "platform/store/property_values.h"

#include <cstring>
#include <limits>

#include "platform/base/memory.h"
#include "platform/base/wide.h"
#include "platform/store/contact_properties.h"

namespace {

const std::u16string* PresentText(const ContactFields& fields, CEPROPID id) {
    const TextProperty* property = FindTextProperty(id);
    if (property == nullptr) return nullptr;
    const std::u16string& text = fields.*(property->field);
    return text.empty() ? nullptr : &text;
}

std::optional<ContactDate> PresentDate(const ContactFields& fields, CEPROPID id) {
    const DateProperty* property = FindDateProperty(id);
    if (property == nullptr) return std::nullopt;
    const auto& date = fields.*(property->field);
    return date && IsValidContactDate(*date) ? date : std::nullopt;
}

}  // namespace

HRESULT PackPropertyValues(const ContactFields& fields, CEOID oid, const CEPROPID* ids, WORD count,
                           ULONG flags, CEPROPVAL** values, ULONG* bufferSize, HANDLE heap) {
    std::size_t needed = sizeof(CEPROPVAL) * count;
    for (WORD i = 0; i < count; ++i) {
        if (const std::u16string* text = PresentText(fields, ids[i]))
            needed += (text->size() + 1) * sizeof(WCHAR);
    }
    if (needed > std::numeric_limits<ULONG>::max()) return E_OUTOFMEMORY;

    void* block = *values;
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
        value.wFlags = CEDB_PROPNOTFOUND;
        if (const std::u16string* text = PresentText(fields, ids[i])) {
            std::memcpy(texts, text->data(), text->size() * sizeof(WCHAR));
            texts[text->size()] = 0;
            value.val.lpwstr = texts;
            const std::size_t bytes = (text->size() + 1) * sizeof(WCHAR);
            value.wLenData = static_cast<WORD>(std::min<std::size_t>(bytes, 0xFFFF));
            value.wFlags = 0;
            texts += text->size() + 1;
        } else if (const auto date = PresentDate(fields, ids[i])) {
            value.val.filetime = FileTimeOfDate(*date);
            value.wFlags = 0;
        } else if (ids[i] == PIMPR_OID && oid != 0) {
            value.val.ulVal = oid;
            value.wFlags = 0;
        }
    }
    return S_OK;
}

HRESULT ApplyPropertyValues(const CEPROPVAL* values, WORD count, ContactFields& fields) {
    ContactFields changed = fields;
    for (WORD i = 0; i < count; ++i) {
        const CEPROPVAL& value = values[i];
        const bool clear = (value.wFlags & CEDB_PROPDELETE) != 0;
        if (const TextProperty* text = FindTextProperty(value.propid)) {
            const WCHAR* source = clear ? nullptr : value.val.lpwstr;
            changed.*(text->field) = source != nullptr ? std::u16string(source, WideLength(source)) : u"";
        } else if (const DateProperty* date = FindDateProperty(value.propid)) {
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
