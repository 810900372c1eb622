// Filling the detail lines and re-flowing their values.
#include "store/details.h"

#include "index/categories.h"
#include "platform/base/wide.h"
#include "store/contact_tables.h"
#include "store/outlook_access.h"

namespace {

constexpr WCHAR kCarriageReturn = 0x000D;
constexpr WCHAR kLineFeed = 0x000A;
constexpr WCHAR kIdeographicSpace = 0x3000;
constexpr std::size_t kWrapWidth = 18;

// Room for every category name a contact can carry, joined by ", ".
constexpr std::size_t kJoinedCategoriesCapacity = CategoryCapacity * (CategoryNameCapacity + 2) + 1;

constexpr bool IsHighSurrogate(WCHAR c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool IsLowSurrogate(WCHAR c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Tells dates by the type held in the property id, so no row numbers are fixed here.
bool IsDateRow(UINT row) {
    return TypeFromPropId(DetailPropertyTable[row].PropertyId) == CEVT_FILETIME;
}

}  // namespace

// Only the first character of each text is zeroed; old characters stay behind it. Icon 0 is also a
// real icon, so `DetailLineCount` alone tells which lines are in use.
void ClearDetailLines() {
    DetailLines.DetailLineCount = 0;
    for (DetailLine& line : DetailLines.Lines) {
        line.Text[0] = 0;
        line.Kind = 0;
        line.Icon = 0;
    }
}

std::u16string WrapDetailValue(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size() + text.size() / kWrapWidth + 1);
    // Counted characters on the current line; 0 means its start, where blanks are dropped.
    std::size_t col = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const WCHAR c = text[i];
        if (c == kCarriageReturn) continue;
        if (c == kLineFeed || c == kIdeographicSpace) {
            if (col != 0) out.push_back(u' ');  // a break in the value is a space that does not count
            continue;
        }
        if (c == u' ') {
            if (col != 0) {
                out.push_back(u' ');
                // The width is not tested here, so a space may take the count to 18 or beyond and
                // the break waits for the next non-blank character: 17 letters, a space and "x"
                // stand on one line with a count of 19.
                ++col;
            }
            continue;
        }
        out.push_back(c);
        // A character beyond the basic plane is two code units; it counts once and a break never
        // falls between its halves.
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
            out.push_back(text[++i]);
        if (++col >= kWrapWidth) {
            out.push_back(kLineFeed);
            col = 0;
        }
    }
    // One removal is enough: blanks after a break are dropped, so two line feeds never stand
    // together.
    if (!out.empty() && out.back() == kLineFeed) out.pop_back();
    // Runs of spaces are closed up in place after the wrapping, so counted spaces removed here
    // have still used up their line's width.
    if (out.size() >= 2) {
        std::size_t kept = 1;
        for (std::size_t i = 1; i < out.size(); ++i) {
            if (out[i] == u' ' && out[kept - 1] == u' ') continue;
            out[kept++] = out[i];
        }
        out.resize(kept);
    }
    return out;
}

void LoadDetailLines(DWORD oid) {
    ClearDetailLines();
    OutlookConnection connection(OutlookConnection::Use::Items);
    ComRef<IItem> item = OpenContactItem(connection.Items(), oid);
    if (!item) return;
    // Ids and values share the row as their index. The categories row is requested too, though its
    // value is not used, which keeps the later rows aligned.
    CEPROPID ids[DetailLineCapacity];
    for (UINT row = 0; row < DetailLineCapacity; ++row) ids[row] = DetailPropertyTable[row].PropertyId;
    PropertyValues values;
    if (!values.Read(item.Get(), ids, static_cast<WORD>(DetailLineCapacity))) return;

    for (UINT row = 0; row < DetailLineCapacity; ++row) {
        if (IsDateRow(row)) continue;
        WCHAR categories[kJoinedCategoriesCapacity];
        const WCHAR* text = u"";
        if (row == CategoriesDetailRow) {
            CategoryNamesOf(oid, categories, std::size(categories));
            text = categories;
        } else {
            text = values.Text(static_cast<WORD>(row));
        }
        if (text[0] == 0) continue;
        // Lines are packed without gaps, so a line's index is not its table row. A row gives one
        // line at most, which keeps the count within the array.
        DetailLine& line = DetailLines.Lines[DetailLines.DetailLineCount++];
        const std::u16string wrapped = WrapDetailValue(text);
        // A value longer than the line is cut to fit.
        WideFormat(line.Text, DetailTextCapacity, u"%s%s", DetailPropertyTable[row].Label, wrapped.c_str());
        line.Kind = DetailPropertyTable[row].Kind;
        line.Icon = DetailPropertyTable[row].Icon;
    }
}
