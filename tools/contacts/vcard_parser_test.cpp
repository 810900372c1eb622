// The vCard parser on small cards: encodings, folding, telephone kinds, addresses, pictures, bad input.
#include "tools/contacts/vcard_parser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/base/wide.h"
#include "tools/contacts/text_encoding.h"
#include "tools/contacts/vcard_lines.h"
#include "tools/contacts/vcard_writer.h"

namespace {

std::string Card(const std::string& version, const std::string& body) {
    return "BEGIN:VCARD\r\nVERSION:" + version + "\r\n" + body + "END:VCARD\r\n";
}

// Needs the exact line but only part of the message. True says that one such problem exists and
// nothing about others, so a test that must rule out extra reports also checks the number of
// problems.
bool Reports(const ImportReport& report, int line, const std::string& words) {
    for (const auto& p : report.problems) {
        if (p.line == line && p.message.find(words) != std::string::npos) return true;
    }
    return false;
}

TEST(VCardParserTest, fields_land_where_the_phone_keeps_them) {
    struct Case {
        const char* name;
        std::string input;
        ContactFields expected;
    };
    // Starts from an empty ContactFields and lets the case set what it expects, so a field the
    // case does not name is expected at its default.
    auto fields = [](auto fill) {
        ContactFields f;
        fill(f);
        return f;
    };
    const Case cases[] = {
        {"2.1 quoted-printable Shift_JIS with a soft break",
         Card("2.1",
              "N;CHARSET=SHIFT_JIS;ENCODING=QUOTED-PRINTABLE:=8ER=93=63;=91=BE=98=59\r\n"
              "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:first=0D=0Asec=\r\nond\r\n"),
         fields([](ContactFields& f) {
             // The plain R in =8ER is the byte 52 hex, the second half of the pair 8E 52, so the
             // character set can only be applied once the whole value is back in bytes.
             f.lastName = u"山田";
             f.firstName = u"太郎";
             // The = at the end of the line is a soft break and vanishes with it, joining "sec"
             // and "ond", while =0D=0A is data and stays as the line break in the note.
             f.notes = u"first\r\nsecond";
         })},
        {"a soft break once a folded name part has named its encoding",
         Card("2.1", "NOTE;X-A=b=\r\n ;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:caf=C3=\r\n=A9\r\n"),
         fields([](ContactFields& f) { f.notes = u"caf\u00e9"; })},
        {"space and tab folding, escapes",
         Card("3.0",
              "N:Smith;Jo\r\n hn;;;\r\nNOTE:one\\ntwo\\, \\;three\r\n\tfour\r\nORG:Acme\\, "
              "Inc.;Sales;East\r\n"),
         fields([](ContactFields& f) {
             f.lastName = u"Smith";
             // Unfolding drops the line break and the one space after it: "Jo" and "hn" give
             // "John".
             f.firstName = u"John";
             // The fold before "four" is a tab and leaves no space behind. The escaped n becomes
             // CR LF, and the escaped comma and semicolon lose only their backslash.
             f.notes = u"one\r\ntwo, ;threefour";
             f.companyName = u"Acme, Inc.";
             // ORG is split at plain semicolons: the first part is the company, the rest are
             // joined with ", ". The escaped comma in "Acme, Inc." splits nothing.
             f.department = u"Sales, East";
         })},
        {"every telephone kind",
         Card("2.1",
              "TEL;CELL:1\r\nTEL;WORK;VOICE:2\r\nTEL;WORK:3\r\nTEL;HOME:4\r\nTEL;HOME:5\r\nTEL;WORK;FAX:6\r\n"
              "TEL;HOME;FAX:7\r\nTEL;PAGER:8\r\nTEL;CAR:9\r\nTEL;X-RADIO:10\r\nTEL;X-ASSISTANT:11\r\n"
              "TEL;X-COMPANY:12\r\n"),
         fields([](ContactFields& f) {
             // The first plain WORK and HOME numbers take the main fields and the next ones the
             // second fields, with or without VOICE. FAX moves a number to the fax field of its
             // place, so 6 and 7 do not count as third numbers.
             f.mobilePhone = u"1", f.businessPhone = u"2", f.business2Phone = u"3", f.homePhone = u"4";
             f.home2Phone = u"5", f.businessFax = u"6", f.homeFax = u"7", f.pager = u"8", f.carPhone = u"9";
             f.radioPhone = u"10", f.assistantPhone = u"11", f.companyMainPhone = u"12";
         })},
        {"4.0 quoted types, tel: values, dates, related people",
         Card("4.0",
              "FN:Ann Lee\r\nTEL;VALUE=uri;TYPE=\"work,voice\":tel:+1-555-0100\r\nBDAY:19800229\r\n"
              "ANNIVERSARY:2005-06-18T00:00:00Z\r\nRELATED;TYPE=spouse:Sam\r\nRELATED;TYPE=child:Kim\r\n"
              "RELATED;TYPE=child:Lou\r\n"),
         fields([](ContactFields& f) {
             // Without an N line the whole FN goes to the first name; it is not split at the
             // space.
             f.firstName = u"Ann Lee";
             // The quotes keep "work,voice" together as one parameter value, which still counts as
             // two types. The tel: in front of the number is dropped.
             f.businessPhone = u"+1-555-0100";
             f.birthday = ContactDate{1980, 2, 29};
             // Both the form with dashes and the one without are dates, and a time after the date
             // is ignored.
             f.anniversary = ContactDate{2005, 6, 18};
             f.spouse = u"Sam";
             // Repeated RELATED lines of type child add to one field instead of the second being
             // kept as a line.
             f.children = u"Kim, Lou";
         })},
        {"addresses by type, e-mails, messaging, categories",
         Card("3.0",
              "ADR;TYPE=WORK:;Floor 2;1 Main St;Springfield;IL;62701;USA\r\nADR;TYPE=HOME:;;2 Elm "
              "St;Leeds;;;\r\n"
              "ADR:;;3 Oak St;;;;\r\nEMAIL:a@x\r\nEMAIL:b@x\r\nEMAIL:c@x\r\nX-JABBER:j@x\r\nIMPP:aim:ann\r\n"
              "CATEGORIES:Favorites,Work\r\nCATEGORIES:Golf\r\nX-MS-OFFICE:B12\r\nX-MANAGER:Max\r\n"),
         fields([](ContactFields& f) {
             // City, region and postal code share one line, and the parts around them get a line
             // each.
             f.businessAddress = u"Floor 2\r\n1 Main St\r\nSpringfield, IL 62701\r\nUSA";
             // Empty parts leave neither a blank line nor a separator, so the city alone is
             // "Leeds" with no comma after it.
             f.homeAddress = u"2 Elm St\r\nLeeds";
             f.otherAddress = u"3 Oak St";
             f.email1 = u"a@x", f.email2 = u"b@x", f.email3 = u"c@x";
             f.im1 = u"j@x", f.im2 = u"aim:ann";
             // A second CATEGORIES line adds to the list of the first.
             f.categories = u"Favorites, Work, Golf";
             f.officeLocation = u"B12", f.managerName = u"Max";
         })},
        {"line breaks of the kinds our export names, and CR LF for any it does not",
         Card("3.0", "NOTE;X-JVK-BREAKS=RL:a\\nb\\nc\\nd\r\nX-SPOUSE:e\\nf\r\n"),
         fields([](ContactFields& f) {
             // The letters of X-JVK-BREAKS are used up one per break: R gives a lone CR, L a lone
             // LF, and the third break has no letter left and becomes CR LF.
             f.notes = u"a\rb\nc\r\nd";
             f.spouse = u"e\r\nf";
         })},
        {"escaped spaces at the end of a category name are part of it, plain ones are not",
         Card("3.0", "N:C;;;;\r\nCATEGORIES: Work\\ , Home ,Golf\r\n"), fields([](ContactFields& f) {
             f.lastName = u"C";
             // Names are trimmed before they are joined with ", ", but an escaped space is not
             // trimmed. Work therefore keeps its space before the comma and Home loses the one it
             // had.
             f.categories = u"Work , Home, Golf";
         })},
        {"a value longer than the store keeps only while escaped",
         Card("3.0", "N:" + std::string(2 * kMaxImportedTextLength, '\\') + ";\\;;;;\r\n"),
         fields([](ContactFields& f) {
             // The line carries 131072 backslashes, which unescape to 65536, exactly the limit, so
             // length must be measured after unescaping. As they pair up evenly, the semicolon
             // after them is a real separator, and the next one, with its own backslash, is the
             // first name.
             f.lastName = std::u16string(kMaxImportedTextLength, u'\\');
             f.firstName = u";";
         })},
        {"an escaped comma in categories separates names, as the store's comma-separated text will",
         Card("4.0", "N:C;;;;\r\nCATEGORIES:Golf\\,Tennis,Work\r\n"), fields([](ContactFields& f) {
             f.lastName = u"C";
             f.categories = u"Golf, Tennis, Work";
         })},
        {"pictures: 2.1 base64 folded, 3.0 b, 4.0 data URI",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nN:A;;;;\r\nPHOTO;ENCODING=BASE64;TYPE=GIF:\r\n    R0lG\r\n    "
         "ODlh\r\n\r\n"
         "END:VCARD\r\n" +
             Card("3.0", "N:B;;;;\r\nPHOTO;ENCODING=b;TYPE=PNG:iVBORw==\r\n") +
             Card("4.0", "N:C;;;;\r\nPHOTO:data:image/jpeg;base64,/9j/\r\n"),
         fields([](ContactFields& f) {
             f.lastName = u"A";
             // Only the first of the three cards is compared here. The pictures of the other two
             // are checked in pictures_of_every_version_decode, but a problem reported for either
             // still fails this case.
             f.picture = {'G', 'I', 'F', '8', '9', 'a'};
         })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImportReport report;
        const auto contacts = ParseVCards(c.input, report);
        // Guards the contacts[0] below. A failed ASSERT leaves the whole test, so the cases after
        // it do not run.
        ASSERT_FALSE(contacts.empty());
        EXPECT_TRUE(contacts[0] == c.expected)
            << ToUtf8(contacts[0].firstName) << "|" << ToUtf8(contacts[0].notes);
        // None of these inputs may cause a report, even when the fields come out right.
        for (const auto& p : report.problems) ADD_FAILURE() << p.line << ": " << p.message;
    }
}

std::string Fixture(const std::string& name) {
    // JVK_SOURCE_DIR must be set to the root of the source tree. Binary mode keeps the line breaks
    // as they are in the file, which matters to fixtures about CR and LF. A file that cannot be
    // opened reads as empty and then fails the check on the number of cards.
    std::ifstream in(std::string(std::getenv("JVK_SOURCE_DIR")) + "/tools/contacts/fixtures/" + name,
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The shapes other programs' exports take, each in a fixture of ours: every card arrives whole, what has
// no field is kept as the card's lines, and an export of what was read reads back the same.
TEST(VCardParserTest, the_shapes_of_other_programs_exports_arrive_whole) {
    struct Case {
        const char* file;
        std::size_t cards;
        std::size_t card;  // the one compared
        ContactFields expected;
        const char* reported;  // words of the one report expected, or null for none
        // Used for the fixture and for reading its export back. The Latin-1 fixture runs with and
        // without a set named: with ISO-8859-1 the bytes E9 65 are two letters, while without it
        // they become the single Shift_JIS character U+99A5 and the guess is reported.
        const char* charset = "";
    };
    auto fields = [](auto fill) {
        ContactFields f;
        fill(f);
        return f;
    };
    std::vector<BYTE> photo;
    // 5120 bytes: the cast wraps, so the values 0 to 255 repeat twenty times.
    for (int i = 0; i < 20 * 256; ++i) photo.push_back(static_cast<BYTE>(i));
    const Case cases[] = {
        {"name_parts.vcf", 1, 0, fields([](ContactFields& f) {
             f.lastName = u"Gump", f.firstName = u"Forrest", f.middleName = u"Hoge";
             f.namePrefix = u"Pos", f.nameSuffix = u"Tao";
         }),
         nullptr},
        {"empty_name_with_fn.vcf", 1, 0,
         fields([](ContactFields& f) { f.firstName = u"Kim Ode", f.mobilePhone = u"+1 555 0101"; }), nullptr},
        {"several_org_and_title.vcf", 1, 0, fields([](ContactFields& f) {
             f.lastName = u"Lund", f.firstName = u"Bo", f.companyName = u"First Works",
             f.department = u"Sales";
             // There is one company and one job title, so the second ORG and TITLE stay as lines;
             // they are neither joined to the first nor written over it.
             f.jobTitle = u"Buyer", f.cardLines = "ORG:Second Works\r\nTITLE:Chair\r\n";
         }),
         nullptr},
        {"cr_cr_lf.vcf", 1, 0, fields([&](ContactFields& f) {
             f.lastName = u"Ito", f.firstName = u"Aki", f.notes = u"first part and the rest",
             f.picture = photo;
         }),
         nullptr},
        {"phone_kinds.vcf", 1, 0, fields([](ContactFields& f) {
             f.lastName = u"Sato", f.firstName = u"Ken", f.homePhone = u"6", f.home2Phone = u"7";
             f.businessPhone = u"5";
             // A number of a kind without a field does not take a free one: business2Phone stays
             // empty although four numbers are left over.
             f.cardLines =
                 "TEL;TYPE=X-NEC-PHS:1\r\nTEL;TYPE=MODEM:2\r\nTEL;TYPE=ISDN:3\r\nTEL;TYPE=VIDEO:4\r\n";
         }),
         nullptr},
        {"type_lists_without_type.vcf", 1, 0, fields([](ContactFields& f) {
             f.lastName = u"Berg", f.firstName = u"Ola", f.businessFax = u"1", f.businessPhone = u"2";
         }),
         nullptr},
        {"group_labels.vcf", 1, 0, fields([](ContactFields& f) {
             f.lastName = u"Hale", f.firstName = u"Dee", f.assistantPhone = u"3";
             f.anniversary = ContactDate{2001, 2, 3}, f.spouse = u"Pat", f.children = u"Rue";
             f.managerName = u"Max", f.assistantName = u"Vi";
             // Both lines keep their group label item8, without which nothing would tie the name
             // to its label.
             f.cardLines = "item8.X-ABRELATEDNAMES:Jo\r\nitem8.X-ABLabel:_$!<Friend>!$_\r\n";
         }),
         nullptr},
        {"messaging_properties.vcf", 1, 0, fields([](ContactFields& f) {
             f.lastName = u"Nye", f.firstName = u"Al", f.im1 = u"al@im.example",
             f.im2 = u"sip:al@voip.example";
         }),
         nullptr},
        {"data_uri_escaped_comma.vcf", 1, 0, fields([](ContactFields& f) {
             f.lastName = u"Roe", f.firstName = u"Cy", f.picture = {0x89, 'P', 'N', 'G'};
         }),
         nullptr},
        {"cut_card.vcf", 1, 0, fields([](ContactFields& f) {
             f.lastName = u"Cut", f.firstName = u"Short", f.email1 = u"cut@example.com";
         }),
         "ends before this card's END:VCARD"},
        {"no_begin.vcf", 1, 0, fields([](ContactFields& f) {
             f.lastName = u"Loose", f.firstName = u"Lee", f.email1 = u"lee@example.com";
         }),
         "no BEGIN:VCARD"},
        {"nested_card.vcf", 1, 0, fields([](ContactFields& f) {
             f.lastName = u"Outer", f.firstName = u"Olga", f.mobilePhone = u"1";
             // The inner card is kept whole as lines of the outer one and gives no contact. Its N
             // and TEL must not touch the outer fields: the mobile number stays 1 and 9 appears
             // only here.
             f.cardLines = "AGENT:\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nN:Inner;Ivo\r\nTEL:9\r\nEND:VCARD\r\n";
         }),
         "a card begins inside the card"},
        {"taken_field.vcf", 1, 0, fields([](ContactFields& f) {
             f.lastName = u"Moe", f.firstName = u"Jan", f.mobilePhone = u"1", f.homePhone = u"2";
         }),
         nullptr},
        {"related_uri.vcf", 1, 0, fields([](ContactFields& f) {
             f.lastName = u"Ash", f.firstName = u"Kai", f.children = u"Ren";
             // The value is an identifier and not a name, so it does not become the spouse,
             // whereas the child given as text is taken.
             f.cardLines = "RELATED;TYPE=spouse:urn:uuid:03a0e51f-d1aa-4385-8a53-e29025acd8af\r\n";
         }),
         nullptr},
        {"joined_without_break.vcf", 2, 1,
         fields([](ContactFields& f) { f.lastName = u"Two", f.firstName = u"B"; }), nullptr},
        {"latin1_without_charset.vcf", 1, 0,
         fields([](ContactFields& f) { f.lastName = u"Ren\u00e9e", f.firstName = u"Ana"; }), nullptr,
         "ISO-8859-1"},
        {"latin1_without_charset.vcf", 1, 0,
         fields([](ContactFields& f) { f.lastName = u"Ren\u99a5", f.firstName = u"Ana"; }),
         "read as Shift_JIS; if it reads wrong, import again with --charset"},
        {"latin1_name_from_fn.vcf", 1, 0, fields([](ContactFields& f) { f.firstName = u"Ren\u99a5"; }),
         "FN is not UTF-8 and was read as Shift_JIS"},
        {"unknown_properties.vcf", 1, 0, fields([](ContactFields& f) {
             f.lastName = u"Kaur", f.firstName = u"Mia";
             f.email1 = u"1@example.com", f.email2 = u"2@example.com", f.email3 = u"3@example.com";
             f.webPage = u"http://one.example";
             // The lines stay in the order read. The fourth e-mail and the second web page find
             // their fields taken, and a birthday without a year does not fit a ContactDate.
             f.cardLines =
                 "UID:urn:uuid:7f0c\r\nX-FOO;X-BAR=1:vendor value\r\nEMAIL:4@example.com\r\n"
                 "BDAY:--0229\r\nURL:http://two.example\r\n";
         }),
         nullptr},
        {"category_escaped_space.vcf", 1, 0,
         fields([](ContactFields& f) { f.lastName = u"Orr", f.firstName = u"Ty", f.categories = u"A, B"; }),
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ImportReport report;
        TextDecoding decoding;
        decoding.charset = c.charset;
        const auto contacts = ParseVCards(Fixture(c.file), report, decoding);
        ASSERT_EQ(contacts.size(), c.cards);
        // Safe to index only after the check on the number of cards above.
        const ContactFields& got = contacts[c.card];
        EXPECT_TRUE(got == c.expected)
            << ToUtf8(got.lastName) << "|" << ToUtf8(got.firstName) << "|" << got.cardLines;
        if (c.reported == nullptr) {
            for (const auto& p : report.problems) ADD_FAILURE() << p.line << ": " << p.message;
        } else {
            // Reported cases expect exactly one problem. The check does not stop the test, so when
            // there are more, the loop below still prints those that do not match.
            EXPECT_EQ(report.problems.size(), 1u);
            for (const auto& p : report.problems)
                EXPECT_NE(p.message.find(c.reported), std::string::npos) << p.message;
        }
        // Each contact of the fixture is written and read again, not just the compared one. A card
        // that holds a nested card must come back as one contact too. Problems of this second
        // reading are not checked, only its result.
        for (const auto& contact : contacts) {
            ImportReport again;
            const auto back = ParseVCards(WriteVCard(contact), again, decoding);
            ASSERT_EQ(back.size(), 1u);
            EXPECT_TRUE(back[0] == contact) << WriteVCard(contact);
        }
    }
}

TEST(VCardParserTest, pictures_of_every_version_decode) {
    ImportReport report;
    const auto contacts = ParseVCards(Card("3.0", "N:B;;;;\r\nPHOTO;ENCODING=b;TYPE=PNG:iVBORw==\r\n") +
                                          Card("4.0", "N:C;;;;\r\nPHOTO:data:image/jpeg;base64,/9j/\r\n"),
                                      report);
    ASSERT_EQ(contacts.size(), 2u);
    // Eight characters with two of padding give four bytes.
    EXPECT_EQ(contacts[0].picture, (std::vector<BYTE>{0x89, 'P', 'N', 'G'}));
    // The four characters carry the sextets 63, 61, 35 and 63, which make the bytes FF D8 FF. What
    // precedes the comma of the data URI is not part of the picture.
    EXPECT_EQ(contacts[1].picture, (std::vector<BYTE>{0xFF, 0xD8, 0xFF}));
}

TEST(VCardParserTest, hostile_input_is_reported_by_line_and_the_next_card_still_reads) {
    const std::string input =
        "garbage: before\r\n"                               // 1
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Bad;Photo;;;\r\n"  // 2-4
        "PHOTO;ENCODING=b:@@@notbase64\r\n"                 // 5
        "N;CHARSET=NO-SUCH-SET:x\r\n"                       // 6
        "EMAIL:1\r\nEMAIL:2\r\nEMAIL:3\r\nEMAIL:4\r\n"      // 7-10
        "BDAY:--0229\r\n"                                   // 11
        "no colon here\r\n"                                 // 12
        "X-UNHEARD-OF:1\r\n"                                // 13
        "END:VCARD\r\n"                                     // 14
        "BEGIN:VCARD\r\nVERSION:3.0\r\nEND:VCARD\r\n"       // 15-17
        "BEGIN:VCARD\r\nN:Cut;Short;;;\r\n"                 // 18-19
        "BEGIN:VCARD\r\nN:" +
        std::string(kMaxContentLineBytes + 10, 'x') +
        "\r\nEMAIL:ok@x\r\nEND:VCARD\r\n"  // 20-23
        "BEGIN:VCARD\r\nN:Truncated;";     // 24
    ImportReport report;
    const auto cards = ParseVCardsWithLines(input, report);
    // The stray first line makes a card of its own, and the cards at 2, 18, 20 and 24 follow. The
    // empty one at 15 gives no contact, only a report.
    ASSERT_EQ(cards.size(), 5u);
    EXPECT_EQ(cards[0].line, 1);
    EXPECT_EQ(cards[0].fields.cardLines, "garbage: before\r\n");
    EXPECT_EQ(cards[1].line, 2);
    EXPECT_EQ(cards[1].fields.lastName, u"Bad");
    EXPECT_TRUE(cards[1].fields.picture.empty());
    EXPECT_EQ(cards[1].fields.email3, u"3");
    // An unknown CHARSET leaves the earlier name alone and keeps its line, besides being reported.
    // The broken PHOTO and the line without a colon are missing here because they are reported
    // instead of kept.
    EXPECT_EQ(cards[1].fields.cardLines,
              "N;CHARSET=NO-SUCH-SET:x\r\nEMAIL:4\r\nBDAY:--0229\r\nX-UNHEARD-OF:1\r\n");
    EXPECT_EQ(cards[2].line, 18);
    EXPECT_EQ(cards[2].fields.lastName, u"Cut");
    EXPECT_EQ(cards[3].line, 20);
    EXPECT_EQ(cards[3].fields.email1, u"ok@x");
    EXPECT_EQ(cards[4].line, 24);
    // The input stops in the middle of a line. Closing it hands over that last line and the open
    // card.
    EXPECT_EQ(cards[4].fields.lastName, u"Truncated");
    EXPECT_TRUE(Reports(report, 1, "no BEGIN:VCARD"));
    EXPECT_TRUE(Reports(report, 5, "PHOTO skipped: not valid base64"));
    EXPECT_TRUE(Reports(report, 6, "CHARSET"));
    EXPECT_TRUE(Reports(report, 12, "no colon"));
    EXPECT_TRUE(Reports(report, 15, "holds nothing"));
    EXPECT_TRUE(Reports(report, 18, "a new card begins at line 20"));
    EXPECT_TRUE(Reports(report, 21, "line longer than"));
    EXPECT_TRUE(Reports(report, 24, "ends before this card's END:VCARD"));
    // The fourth e-mail, the birthday without a year and the unknown property add no report: a
    // line that is kept is not a problem.
    EXPECT_EQ(report.problems.size(), 8u);
}

TEST(VCardParserTest, values_joined_past_the_stores_limit_are_kept_as_lines) {
    // 32769 units: one value fits, but two together are at least 65538 and pass the limit of
    // 65536.
    const std::string half(kMaxImportedTextLength / 2 + 1, 'x');
    const std::string input = Card("3.0",
                                   "N:Long;;;;\r\n"  // 3
                                   "NOTE:" +
                                       half +
                                       "\r\n"  // 4
                                       "NOTE:" +
                                       half +
                                       "\r\n"  // 5
                                       "CATEGORIES:" +
                                       half +
                                       ",b\r\n"  // 6
                                       "CATEGORIES:" +
                                       half +
                                       ",c\r\n"  // 7
                                       "X-CHILDREN:" +
                                       half +
                                       "\r\n"  // 8
                                       "X-CHILDREN:" +
                                       half + "\r\n");  // 9
    ImportReport report;
    const auto cards = ParseVCardsWithLines(input, report);
    ASSERT_EQ(cards.size(), 1u);
    const std::u16string kept(half.begin(), half.end());
    EXPECT_EQ(cards[0].fields.notes, kept);
    // The second CATEGORIES line is refused as a whole. Its "c" alone would fit, but a line goes
    // either to the field or to the kept lines, never partly to both.
    EXPECT_EQ(cards[0].fields.categories, kept + u", b");
    EXPECT_EQ(cards[0].fields.children, kept);
    EXPECT_EQ(cards[0].fields.cardLines,
              "NOTE:" + half + "\r\nCATEGORIES:" + half + ",c\r\nX-CHILDREN:" + half + "\r\n");
    EXPECT_TRUE(report.problems.empty());

    ImportReport formatted;
    // One unit over the limit. The name is not cut to fit: the first name stays empty and the FN
    // line is kept.
    const std::string longName(kMaxImportedTextLength + 1, 'f');
    const auto named = ParseVCards(Card("3.0", "FN:" + longName + "\r\nEMAIL:a@x\r\n"), formatted);
    ASSERT_EQ(named.size(), 1u);
    EXPECT_TRUE(named[0].firstName.empty());
    EXPECT_EQ(named[0].cardLines, "FN:" + longName + "\r\n");
}

TEST(VCardParserTest, a_name_part_of_many_soft_breaks_is_read_in_one_pass) {
    // Each soft break joins the next line only while the name part asks for quoted-printable; a name
    // part that never ends (no colon) once cost a look over all of it at every break.
    std::string run = "NOTE;ENCODING=QUOTED-PRINTABLE=\r\n";
    for (int i = 0; i < (1 << 18); ++i) run += "x=\r\n";
    const std::string input = Card("2.1", "N:Run;;;;\r\n" + run + "\r\nEMAIL:after@x\r\n");
    ImportReport report;
    const auto cards = ParseVCardsWithLines(input, report);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].fields.email1, u"after@x");
    // All the joined lines count as one content line, so there is one report and not one for each
    // of the 262144 pieces.
    EXPECT_EQ(report.problems.size(), 1u);
    EXPECT_TRUE(Reports(report, 4, "no colon"));
}

TEST(VCardParserTest, a_written_card_reads_back_the_same) {
    ContactFields f;
    f.firstName = u"花子", f.lastName = u"佐藤", f.companyName = u"A;B, C", f.department = u"R&D";
    // The second e-mail, business and home numbers are set while the first ones are empty. Plain
    // EMAIL and TEL lines fill the fields in order, so the export must also carry which field a
    // value came from.
    f.categories = u"Favorites, 仕事", f.email2 = u"only-second@x", f.business2Phone = u"2",
    f.home2Phone = u"4";
    f.companyMainPhone = u"5", f.radioPhone = u"6", f.businessFax = u"7", f.homeFax = u"8", f.pager = u"9";
    // These numbers begin with tel: as part of their text. Reading must not take it for the prefix
    // of a URI, which would leave the home number empty.
    f.mobilePhone = u"tel:+1-555-0199", f.homePhone = u"tel:";
    f.carPhone = u"10", f.assistantPhone = u"11", f.assistantName = u"Pat", f.im3 = u"xmpp:z@x";
    f.webPage = u"https://x.example/a,b", f.jobTitle = u"Boss", f.officeLocation = u"3F",
    f.managerName = u"M";
    f.businessAddress = u"1 Main\r\nTown", f.otherAddress = u"Box 9", f.customerId = u"C1",
    f.governmentId = u"G1";
    // The notes, set in the same statement, mix CR LF, a lone CR and lone LFs, one of them at the
    // very end, next to a backslash and a space. They come back unchanged only if the export names
    // the kind of each break.
    f.account = u"A1", f.spouse = u"S", f.children = u"K, L",
    f.notes = std::u16string(300, u'長') + u"\r\nend\\ \rlone\nbreaks\n";
    f.categories = u" Favorites,仕事 ,, Golf Club";
    f.birthday = ContactDate{1970, 1, 1}, f.anniversary = ContactDate{2000, 12, 31};
    // 500 bytes is not a multiple of three, so the base64 ends in padding, and steps of 7 pass
    // through all 256 byte values.
    for (int i = 0; i < 500; ++i) f.picture.push_back(static_cast<BYTE>(i * 7));
    ImportReport report;
    const auto back = ParseVCards(WriteVCard(f), report);
    ASSERT_EQ(back.size(), 1u);
    // The empty name is dropped and leading spaces go, but the space after the second name stays,
    // so the expected text is changed before the comparison.
    f.categories = u"Favorites, 仕事 , Golf Club";  // as the browser reads the list
    EXPECT_TRUE(back[0] == f);
    EXPECT_TRUE(report.problems.empty());
}

TEST(VCardParserTest, values_at_the_stores_limits_read_back_whole) {
    ContactFields f;
    // Each semicolon takes a backslash in the card, so the written value is twice as long as the
    // limit and must still be read whole.
    f.lastName = std::u16string(kMaxImportedTextLength, u';');
    f.firstName = std::u16string(kMaxImportedTextLength, u'\n');
    // The limit counts UTF-16 units: 65535 backslashes and the first half of a surrogate pair make
    // exactly 65536.
    f.department = std::u16string(kMaxImportedTextLength - 1, u'\\') + u"\U0001F600"[0];
    // The largest picture allowed becomes 22369624 base64 characters, so the limit on a content
    // line has to leave room for that.
    f.picture.assign(kMaxImportedPictureBytes, 0xA5);
    ImportReport report;
    const auto back = ParseVCards(WriteVCard(f), report);
    ASSERT_EQ(back.size(), 1u);
    f.department.back() = 0xFFFD;  // a lone surrogate has no UTF-8 form
    EXPECT_TRUE(back[0] == f);
    EXPECT_TRUE(report.problems.empty());
}

// Base64 as pictures come: any length, broken by line folds and spaces anywhere; bad characters, data
// after the padding and a lone last sextet are refused.
TEST(VCardParserTest, base64_reads_every_length_and_break) {
    // Lengths 0 to 39 cover all three remainders by three, that is no, one and two padding
    // characters, and the empty text.
    for (std::size_t length = 0; length < 40; ++length) {
        std::string bytes;
        for (std::size_t i = 0; i < length; ++i) bytes += static_cast<char>(i * 37 + length);
        const std::string text = EncodeBase64(bytes);
        // The break goes to each position in turn, before the first character, inside the padding
        // and after the last one: a fold at even positions, a tab at odd ones.
        for (std::size_t at = 0; at <= text.size(); ++at) {
            std::string broken = text;
            broken.insert(at, at % 2 == 0 ? "\r\n " : "\t");
            EXPECT_EQ(DecodeBase64(broken), bytes) << broken;
            std::vector<std::uint8_t> picture;
            EXPECT_TRUE(DecodeBase64(broken, picture));
            EXPECT_EQ(std::string(picture.begin(), picture.end()), bytes) << broken;
        }
    }
    // In order: a bad character after a full group, data after the padding, a fifth character that
    // carries only six bits, a single sextet with padding, and a byte above 7F near the end and in
    // the middle of longer text.
    for (const char* bad : {"QUJD@", "QQ==QQ", "QUJDR", "Q===", "QU JD\x80", "QUJDQUJD\x80QUJD"}) {
        EXPECT_FALSE(DecodeBase64(bad).has_value()) << bad;
        // Starts with three bytes so that the check below shows that a failed decode empties the
        // vector and leaves no old or partial picture.
        std::vector<std::uint8_t> picture(3);
        EXPECT_FALSE(DecodeBase64(bad, picture)) << bad;
        EXPECT_TRUE(picture.empty());
    }
}

// FN as the name is read: family name first for Chinese, Japanese and Korean names, given name first
// otherwise; without a name, the company.
TEST(VCardParserTest, the_written_display_name_follows_the_names_language) {
    struct Case {
        std::u16string last, first, middle, company;
        const char* line;
    };
    const Case cases[] = {
        {u"\u5c71\u7530", u"\u592a\u90ce", u"", u"", "FN:\u5c71\u7530 \u592a\u90ce\r\n"},
        {u"\uae40", u"\ubbfc\uc218", u"", u"", "FN:\uae40 \ubbfc\uc218\r\n"},
        {u"Gump", u"Forrest", u"Hoge", u"", "FN:Forrest Hoge Gump\r\n"},
        {u"", u"", u"", u"Acme", "FN:Acme\r\n"},
    };
    for (const auto& c : cases) {
        ContactFields f;
        f.lastName = c.last, f.firstName = c.first, f.middleName = c.middle, f.companyName = c.company;
        const std::string card = WriteVCard(f);
        // The CR LF at the end of the expected line makes the match reach the end of the name, so
        // a longer FN would fail.
        EXPECT_NE(card.find(c.line), std::string::npos) << card;
        ImportReport report;
        const auto back = ParseVCards(card, report);
        ASSERT_EQ(back.size(), 1u);
        // For Acme the FN repeats the company. It must not come back as the first name, although a
        // card with FN and no N puts it there.
        EXPECT_TRUE(back[0] == f) << card;
    }
}

}  // namespace
