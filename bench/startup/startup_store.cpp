/*
 * Opens the store once, encodes a single JPEG if photos are asked for, and inserts contacts one by
 * one. Their texts follow from the index and the contact count alone, so equal arguments give the
 * same address book; the first failed insert ends the fill.
 */
#include "bench/startup/startup_store.h"

#include <iterator>
#include <memory>
#include <vector>

#include "platform/base/wide.h"
#include "platform/imaging/test_images.h"
#include "platform/store/contact_database.h"

namespace {

const char16_t* const kCategories[] = {u"Favorites, Business", u"Personal", u"Business, Golf", u"",
                                       u"Family"};

}  // namespace

bool FillStartupStore(const std::string& path, int contacts, int photos) {
    std::unique_ptr<ContactDatabase> database;
    if (FAILED(ContactDatabase::Open(path, database, nullptr))) return false;
    const std::vector<BYTE> photo =
        photos > 0
            ? imaging::testing::EncodeJpeg(640, 480, 3, imaging::testing::PhotoSamples(640, 480, 11), 85)
            : std::vector<BYTE>{};
    for (int i = 0; i < contacts; ++i) {
        // 7919 shares no factor with 4100, so the numbers 0 to 4099 come up once each but out of
        // order: contact 1 gets 7919 % 4100 = 3819.
        const std::u16string n = FromUtf8(std::to_string(i * 7919 % contacts));
        ContactFields f;
        f.firstName = u"First" + n;
        f.lastName = (i % 26 < 13 ? u"Lastname" : u"Yamada") + n;
        f.companyName = i % 3 == 0 ? u"Company " + n : u"";
        f.categories = kCategories[i % std::size(kCategories)];
        f.email1 = u"person" + n + u"@example.com";
        f.mobilePhone = u"+81 90 0000 " + n;
        // Two contacts in every five have a photo, until `photos` of them do.
        if (i % 5 < 2 && i / 5 * 2 + i % 5 < photos) f.picture = photo;
        CEOID oid;
        if (FAILED(database->InsertContact(f, oid))) return false;
    }
    return true;
}
