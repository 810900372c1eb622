// Picking a picture file and storing it as the chosen contact's picture, through the shell's dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/metrics.h"
#include "index/test_contacts.h"
#include "platform/base/scratch_device.h"
#include "platform/base/wide.h"
#include "platform/imaging/imaging.h"
#include "platform/imaging/test_images.h"
#include "platform/shell/shell_test_support.h"
#include "platform/store/contact_editor.h"
#include "store/loader.h"
#include "store/outlook_access.h"
#include "store/pictures.h"

namespace {

// Runs the picture dialog on a scratch device and checks both the path it yields and the picture
// that ends up on a contact. The fixture writes one real PNG and one text file with a .jpg name
// into the pictures folder. Pick runs the code under test while scripted taps answer its dialog,
// and StoreAndChooseContact first gives SetContactPicture a contact to act on.
class PictureFileTest : public shell_test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        RegisterContactStoreClasses();
        RegisterImagingClasses();
        ResetTables();
        ScaleFactor = 1;
        imaging::testing::PngPicture blue{30, 60, 2, 8, false, {}, {}, {}, std::nullopt};
        // Three samples for each of the 1800 pixels, so the picture has no alpha.
        for (int i = 0; i < 30 * 60; ++i) blue.samples.insert(blue.samples.end(), {0, 0, 255});
        const auto png = imaging::testing::EncodePng(blue);
        Write("My Documents/My Pictures/blue.png", std::string(png.begin(), png.end()));
        Write("My Documents/My Pictures/fake.jpg", "not a picture");
    }
    void TearDown() override {
        ReleaseAllPictures();
        ShellTest::TearDown();
    }
    void Write(const std::string& relative, const std::string& bytes) {
        const std::string path = device_.Files(relative);
        // An output stream does not create missing folders; without them the file would not open
        // and nothing would be written.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Picks `name` in the picture dialog (or cancels it when `name` is empty) while `modal` runs.
    void Pick(const std::function<void()>& modal, const std::u16string& name) {
        if (name.empty()) {
            Drive(modal, {[] { EXPECT_TRUE(TapText(u"Cancel")); }});
        } else {
            // The first tap chooses the file and the second confirms it. The name is captured by
            // value, so the step holds its own copy.
            Drive(modal, {[name] { EXPECT_TRUE(TapText(name)); }, [] { EXPECT_TRUE(TapText(u"OK")); }});
        }
        Pump();
    }
    // One contact in the store, loaded and chosen.
    void StoreAndChooseContact() {
        OutlookConnection connection(OutlookConnection::Use::Items);
        ComRef<IDispatch> created;
        ComRef<IItem> item;
        ASSERT_TRUE(SUCCEEDED(connection.Items()->CreateItem(olContactItem, created.Out())));
        ASSERT_TRUE(SUCCEEDED(created->QueryInterface(IID_IItem, item.OutVoid())));
        ASSERT_TRUE(SUCCEEDED(item->Save()));
        connection.Close();
        // Called directly rather than on a thread of its own, so the record is in the table on
        // return.
        LoaderThread();
        // SetContactPicture gives up unless the position is below the tab's count; with one
        // contact, 0 is the sole valid position.
        SelectedTab = AllTab;
        SelectedPosition = 0;
    }

    ScratchDevice device_;
};

// 34 characters, so std::size gives 35 with the terminator: a capacity of 35 passes the length
// test (34 < 35) and 34 fails it.
constexpr WCHAR kPicked[] = u"\\My Documents\\My Pictures\\blue.png";

TEST_F(PictureFileTest, a_picked_path_is_stored_only_when_it_fits) {
    struct Case {
        std::u16string pick;
        std::size_t capacity;
        bool result;
        std::u16string destination;
    };
    const Case cases[] = {
        {u"blue.png", 260, true, kPicked},
        {u"blue.png", std::size(kPicked), true, kPicked},  // exactly fits with its terminator
        {u"blue.png", std::size(kPicked) - 1, false, u"\\old.png"},
        {u"", 260, false, u"\\old.png"},  // cancelled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.pick) + " into " + std::to_string(c.capacity));
        WCHAR destination[260] = u"\\old.png";
        // Starts as the opposite of the expected answer, so a call that never ran fails the check.
        bool result = !c.result;
        Pick([&] { result = ChoosePictureFile(destination, c.capacity); }, c.pick);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(std::u16string(destination), c.destination);
    }
}

TEST_F(PictureFileTest, a_picked_file_becomes_the_contact_picture) {
    StoreAndChooseContact();
    Pick([] { SetContactPicture(); }, u"blue.png");
    ASSERT_NE(ContactTable[0].Picture, nullptr);
    // 30 x 60 in a box of 34: 30 * 34 / 60 = 17 wide at full height.
    EXPECT_EQ(ContactTable[0].PictureWidth, 17);
    EXPECT_EQ(ContactTable[0].PictureHeight, 34);

    // A file that is no picture is stored as it is and reads back as none.
    Pick([] { SetContactPicture(); }, u"fake.jpg");
    EXPECT_EQ(ContactTable[0].Picture, nullptr);
    OutlookConnection connection(OutlookConnection::Use::Items);
    ComRef<IItem> item = OpenContactItem(connection.Items(), ContactTable[0].ItemOid);
    ComRef<IStream> stream;
    ASSERT_TRUE(SUCCEEDED(item->OpenProperty(PIMPR_PICTURE, GENERIC_READ, stream.Out())));
    // Larger than the 13 bytes of text, so a tail left from the longer PNG stored before would
    // show in the comparison.
    char bytes[32] = {};
    ULONG read = 0;
    stream->Read(bytes, sizeof bytes, &read);
    EXPECT_EQ(std::string(bytes, read), "not a picture");
}

}  // namespace
