#include "platform/store/contact_summaries.h"

#include <algorithm>

#include "platform/base/wide.h"

namespace {

// 128 KB: a full phone's texts fill a handful; a longer text gets a block of its own size.
constexpr std::size_t kBlockUnits = 64 * 1024;

}  // namespace

void ContactSummaries::Clear() {
    rows_.clear();
    blocks_.clear();
    free_ = nullptr;
    left_ = 0;
}

void ContactSummaries::AddRow(CEOID oid) {
    Row& row = rows_.emplace_back();
    row.oid = oid;
    for (std::size_t i = 0; i < kSummaryTextCount; ++i) {
        row.length[i] = 0;
        row.text[i] = u"";
    }
}

char16_t* ContactSummaries::Room(std::size_t units) {
    if (units + 1 > left_) {
        const std::size_t size = std::max(kBlockUnits, units + 1);
        // Not zero-filled: every unit handed out is written before it is read.
        blocks_.push_back(std::make_unique_for_overwrite<char16_t[]>(size));
        free_ = blocks_.back().get();
        left_ = size;
    }
    return free_;
}

void ContactSummaries::SetText(std::size_t text, std::string_view utf8) {
    if (utf8.empty()) return;
    // A text's UTF-16 form never has more units than its UTF-8 form has bytes.
    char16_t* units = Room(utf8.size());
    const std::size_t length = DecodeUtf8(utf8, units);
    units[length] = 0;
    free_ += length + 1;
    left_ -= length + 1;
    Row& row = rows_.back();
    row.text[text] = units;
    row.length[text] = static_cast<std::uint32_t>(length);
}
