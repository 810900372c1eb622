// The content lines of vCard text: physical lines unfolded (space or tab folding, and quoted-printable
// soft breaks), then split into group, name, parameters and value.
//
// ContentLineReader takes the input in pieces of any size and gives each line once it is whole, so an
// import holds one card at a time, never the whole file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/contacts/import_report.h"

// A logical line longer than this is reported and its field skipped.
inline constexpr std::size_t kMaxContentLineBytes = 24u * 1024u * 1024u;

struct VCardParameter {
    std::string name;  // upper case; a 2.1 bare type ("WORK") is named TYPE, a bare encoding ENCODING
    std::vector<std::string> values;
};

struct ContentLine {
    int line = 0;       // where it starts in the input
    std::string group;  // upper case, "" when none ("item2" of "item2.TEL")
    std::string name;   // upper case, without its group
    std::vector<VCardParameter> parameters;
    std::string value;    // as written, not yet decoded
    std::string head;     // as read: what stands before the value's colon
    bool nested = false;  // inside a card within the card

    // The first value of a parameter, or null.
    const std::string* Parameter(std::string_view upperName) const;
    // Whether any TYPE value equals `type` ignoring case.
    bool HasType(std::string_view type) const;
};

class ContentLineReader {
public:
    explicit ContentLineReader(ImportReport& report) : report_(report) {}

    void Feed(std::string_view bytes);
    // No more input: what is left is the last line.
    void Close() { closed_ = true; }
    // The next whole content line; false when more input is needed or, once closed, none is left. Lines
    // that are no content line are reported and passed over.
    bool Next(ContentLine& line);
    // Closed, and every line given.
    bool Done() const { return closed_ && at_ == pending_.size() && !open_ && joinedRest_.empty(); }

private:
    struct LogicalLine {
        int line = 0;
        std::string text;
        bool tooLong = false;
        // What is known of the name part (before the first colon), so that a line of many soft breaks
        // is looked at once and not again at every break.
        std::size_t headScanned = 0;
        bool headEnded = false;
        bool quotedPrintable = false;
    };

    bool NextPhysical(std::string_view& physical);
    bool NextLogical(LogicalLine& logical);
    bool IsQuotedPrintable(LogicalLine& logical);
    void Append(LogicalLine& logical, std::string_view more);
    bool Split(LogicalLine& logical, ContentLine& line);

    ImportReport& report_;
    std::string pending_;      // input not yet taken as lines
    std::size_t at_ = 0;       // where the next physical line starts in pending_
    std::size_t scanned_ = 0;  // no line break in pending_ before this
    bool closed_ = false;
    int number_ = 0;  // physical lines taken
    LogicalLine current_;
    bool open_ = false;
    std::string joinedRest_;  // a card that began on the line that ended the last one
    int joinedLine_ = 0;
};

// Every content line of `bytes`.
std::vector<ContentLine> ReadContentLines(std::string_view bytes, ImportReport& report);

bool EqualNoCase(std::string_view a, std::string_view b);
std::string UpperCase(std::string_view text);
