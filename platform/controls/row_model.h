// The rows of a list (list view or list box) as positions: how many, which is first on screen, which is
// selected and which has the focus, and how the navigation keys move them. Knows nothing of pixels beyond
// how many whole rows a page holds.
#pragma once

#include "platform/base/types.h"

namespace controls {

class RowModel {
public:
    int Count() const { return count_; }
    int Top() const { return top_; }
    int Selected() const { return selected_; }  // -1: none
    int Focused() const { return focused_; }    // -1: none; may be Count() (one past the last row)
    int PageRows() const { return pageRows_; }  // whole rows on a page, at least 1

    // A new row count drops a selection or focus that no longer exists and keeps Top() in range.
    void SetCount(int count);
    void SetPageRows(int rows);
    // Single selection: selecting a row takes the selection from any other; -1 clears it.
    void Select(int row);
    // The focus may sit on any row or one past the last, so that Up from there lands on the last row.
    void Focus(int row);
    // Scrolls so that `row` is on the page; with `partialOk` a row just below a page that ends in a part
    // row counts as shown. Answers whether Top() changed.
    bool EnsureVisible(int row, bool partialOk, bool pageHasPartialRow = false);
    // Keeps Top() within 0 .. Count() - PageRows().
    bool ScrollTo(int top);

    // The row a navigation key (VK_UP, VK_DOWN, VK_HOME, VK_END, VK_PRIOR, VK_NEXT) moves to from the focus,
    // or -1 when the key is not a navigation key or there are no rows. From no focus, Down and Up go to the
    // first row; from one past the last row, Up goes to the last.
    int KeyTarget(BYTE virtualKey) const;

private:
    int count_ = 0;
    int top_ = 0;
    int selected_ = -1;
    int focused_ = -1;
    int pageRows_ = 1;
};

}  // namespace controls
