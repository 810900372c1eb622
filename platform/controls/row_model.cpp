/*
 * Keeps the scroll position, selection and focus of a list consistent as its row count, page size
 * and keys change. Count and page changes go back through ScrollTo, which holds the valid range
 * for the top row. KeyTarget only computes a row and changes nothing, so its caller has to move
 * the focus and scroll.
 */
#include "platform/controls/row_model.h"

#include <algorithm>

#include "platform/window/window.h"

namespace controls {

void RowModel::SetCount(int count) {
    count_ = std::max(count, 0);
    if (selected_ >= count_) selected_ = -1;
    if (focused_ >= count_) focused_ = -1;
    ScrollTo(top_);
}

void RowModel::SetPageRows(int rows) {
    pageRows_ = std::max(rows, 1);
    ScrollTo(top_);
}

void RowModel::Select(int row) {
    selected_ = (row >= 0 && row < count_) ? row : -1;
}

void RowModel::Focus(int row) {
    // Unlike Select, this accepts a row equal to the count.
    focused_ = (row >= 0 && row <= count_) ? row : -1;
}

bool RowModel::ScrollTo(int top) {
    const int last = std::max(count_ - pageRows_, 0);
    const int clamped = std::clamp(top, 0, last);
    const bool changed = clamped != top_;
    top_ = clamped;
    return changed;
}

bool RowModel::EnsureVisible(int row, bool partialOk, bool pageHasPartialRow) {
    if (row < 0 || row >= count_) return false;
    if (row < top_) return ScrollTo(row);
    const int end = top_ + pageRows_;  // first row not wholly on the page
    if (row < end || (partialOk && pageHasPartialRow && row == end)) return false;
    // Makes the row the last whole one: row 9 with five rows a page puts row 5 on top.
    return ScrollTo(row - pageRows_ + 1);
}

int RowModel::KeyTarget(BYTE virtualKey) const {
    if (count_ == 0) return -1;
    const int last = count_ - 1;
    const int bottom = std::min(top_ + pageRows_ - 1, last);
    const int from = focused_;
    int target = -1;
    switch (virtualKey) {
        case VK_DOWN: target = from < 0 ? 0 : from + 1; break;
        case VK_UP: target = from < 0 ? 0 : from - 1; break;
        case VK_HOME: target = 0; break;
        case VK_END: target = last; break;
        // Page keys go to the page's last (first) row, and from there a page further, keeping one row in
        // view.
        case VK_NEXT:
            // With ten rows a page, top 0 and focus on row 9, the target is 18.
            target = (from < 0 || from < bottom) ? bottom : from + std::max(pageRows_ - 1, 1);
            break;
        case VK_PRIOR: target = (from < 0 || from > top_) ? top_ : from - std::max(pageRows_ - 1, 1); break;
        default: return -1;
    }
    return std::clamp(target, 0, last);
}

}  // namespace controls
