// Contact pictures: fitting into the box, rendering over white at the screen's depth, the pictures the
// loader reads, the default picture and copying files into picture streams.
#include "store/pictures.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <fstream>

#include "platform/base/device_folder.h"
#include "platform/com/com_ref.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/test_images.h"
#include "platform/window/screen.h"
#include "store/store_test_fixture.h"

namespace {

using imaging::testing::EncodeJpeg;
using imaging::testing::EncodePng;
using imaging::testing::PhotoSamples;
using imaging::testing::PngPicture;
using store_test::StoreFixture;

// Checks contact pictures from the fitting arithmetic up to full loader runs. Helpers build JPEG
// and PNG bytes in memory, which the tests write to device files or store on contacts before
// comparing handles, sizes and pixels. LoaderThread is called directly, so ContactTable can be
// read once it returns, and the tests expect records in the order the contacts were stored.
// ScaleFactor and the screen's depth are read while a picture is being made, so a test sets them
// before it loads.
std::vector<BYTE> Jpeg(int width, int height) {
    return EncodeJpeg(width, height, 3, PhotoSamples(width, height, 7), 80);
}

// A picture of one colour and alpha in every pixel.
// The first `count` bytes of a photo: a picture whose data stops short.
std::vector<BYTE> CutJpeg(std::size_t count) {
    // The count must be below the full length, since resize would pad with zeros instead of
    // cutting. The 40 bytes used below end before any pixel data, so decoding fails.
    std::vector<BYTE> bytes = Jpeg(64, 48);
    bytes.resize(count);
    return bytes;
}

// One dark red in every pixel, four samples each. Alpha 0 makes the picture fully transparent, so
// what a rendering shows is its background.
std::vector<BYTE> Png(int width, int height, std::uint16_t alpha = 255) {
    PngPicture picture;
    picture.width = width;
    picture.height = height;
    for (int i = 0; i < width * height; ++i)
        picture.samples.insert(picture.samples.end(), {200, 0, 0, alpha});
    return EncodePng(picture);
}

TEST(FitIntoBox, keeps_the_aspect_and_fills_one_side) {
    struct Case {
        INT box, w, h, width, height;
    };
    // In the last case 1 * 34 / 1000 rounds to a width of 0, which FitIntoBox returns as it is;
    // refusing such a size is left to RenderIntoBox.
    const Case cases[] = {
        {34, 640, 480, 34, 26},                        // 25.5 rounds away from zero
        {34, 480, 640, 26, 34}, {34, 10, 10, 34, 34},  // small pictures are enlarged
        {68, 10, 10, 68, 68},   {34, 1, 1000, 0, 34},
    };
    for (const Case& c : cases) {
        const FittedSize fitted = FitIntoBox(c.box, c.box, c.w, c.h);
        EXPECT_EQ(fitted.Width, c.width) << c.w << "x" << c.h;
        EXPECT_EQ(fitted.Height, c.height) << c.w << "x" << c.h;
    }
}

// Reads row by row from the top left, so two results of equal size compare pixel for pixel. The
// bitmap must not be selected into another context, as a bitmap can be in one at a time.
std::vector<COLORREF> PixelsOf(HBITMAP bitmap, int width, int height) {
    std::vector<COLORREF> pixels;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ before = SelectObject(dc, bitmap);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(GetPixel(dc, x, y));
    SelectObject(dc, before);
    DeleteDC(dc);
    return pixels;
}

class PicturesTest : public StoreFixture {
protected:
    static BITMAP InfoOf(HBITMAP bitmap) {
        // Zeroed first, so a failed query reads as a 0 x 0 bitmap and not as leftover memory.
        BITMAP info{};
        GetObjectW(bitmap, sizeof info, &info);
        return info;
    }
    static COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ before = SelectObject(dc, bitmap);
        const COLORREF colour = GetPixel(dc, x, y);
        SelectObject(dc, before);
        DeleteDC(dc);
        return colour;
    }
    // The stream closes on return, so the bytes are on disk before the code under test opens the
    // file. The device sees `name` under its root, as "\name".
    void WriteFile(const std::string& name, const std::vector<BYTE>& bytes) {
        std::ofstream out(device_.Files(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The picture travels with the other fields through the scripted editor that StoreContact
    // runs, so it is saved by the store's own objects.
    static CEOID StoreWithPicture(const std::u16string& name, const std::vector<BYTE>& picture) {
        ContactFields fields = Named(name);
        fields.picture = picture;
        return StoreContact(fields);
    }
};

TEST_F(PicturesTest, loader_fits_each_contact_picture_into_the_box) {
    struct Case {
        const char* what;
        std::vector<BYTE> picture;
        INT scale;
        bool present;
        INT width, height;
    };
    const Case cases[] = {
        {"landscape photo", Jpeg(640, 480), 1, true, 34, 26},
        {"portrait picture", Png(480, 640), 1, true, 26, 34},
        {"tiny picture", Png(10, 10), 1, true, 34, 34},
        {"tiny picture at scale 2", Png(10, 10), 2, true, 68, 68},
        {"no picture", {}, 1, false, 34, 34},
        {"not a picture", std::vector<BYTE>(300, 0x5A), 1, false, 34, 34},
        {"cut photo", CutJpeg(40), 2, false, 68, 68},
    };
    // Stored once, before the loop: each round then loads all seven contacts at one scale but
    // checks only the record of its own case.
    for (const Case& c : cases) StoreWithPicture(FromUtf8(c.what), c.picture);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        ReleaseAllPictures();
        // Must come before the load, which takes the box side from it. At scale 2 even the cut
        // photo, which has no bitmap, reports 68 x 68.
        ScaleFactor = c.scale;
        LoaderThread();
        const ContactRecord& record = ContactTable[i];
        EXPECT_EQ(record.Picture != nullptr, c.present);
        EXPECT_EQ(record.PictureWidth, c.width);
        EXPECT_EQ(record.PictureHeight, c.height);
        if (c.present) {
            const BITMAP info = InfoOf(record.Picture);
            EXPECT_EQ(info.bmWidth, c.width);
            EXPECT_EQ(info.bmHeight, c.height);
        }
    }
}

// The box's pixels as a picture made without the store: decoded, scaled and rendered over white.
std::vector<COLORREF> MadeFromBytes(const std::vector<BYTE>& bytes, INT width, INT height) {
    // Needs COM started by the caller. The size is passed in rather than worked out, so the result
    // does not depend on FitIntoBox.
    ComRef<IImagingFactory> factory;
    ComRef<IImage> image, thumbnail;
    EXPECT_EQ(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                               factory.OutVoid()),
              S_OK);
    EXPECT_EQ(factory->CreateImageFromBuffer(bytes.data(), static_cast<UINT>(bytes.size()), image.Out()),
              S_OK);
    EXPECT_EQ(image->GetThumbnailImage(static_cast<UINT>(width), static_cast<UINT>(height), thumbnail.Out()),
              S_OK);
    HBITMAP bitmap = RenderImage(thumbnail.Get(), RGB(255, 255, 255));
    std::vector<COLORREF> pixels = PixelsOf(bitmap, width, height);
    // The pixels have been copied out, and RenderImage left the bitmap to its caller.
    DeleteObject(bitmap);
    return pixels;
}

int KeptThumbnails() {
    sqlite3* db = nullptr;
    // Stays -1 when the database cannot be opened or the query fails, so that is never mistaken
    // for an empty table.
    int count = -1;
    if (sqlite3_open_v2(DeviceFolderFile("contacts.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_exec(
            db, "SELECT count(*) FROM picture_renditions WHERE width > 0",
            [](void* out, int, char** values, char**) {
                *static_cast<int*>(out) = std::atoi(values[0]);
                // Zero tells SQLite to go on; any other value would abort the query.
                return 0;
            },
            &count, nullptr);
    }
    // SQLite hands out a handle even when opening fails, so it is closed on both paths.
    sqlite3_close(db);
    return count;
}

TEST_F(PicturesTest, a_picture_is_the_same_to_the_pixel_from_its_kept_thumbnail_and_after_it_changes) {
    // MadeFromBytes creates the imaging factory on this thread, so COM has to be running before
    // the expected pixels are made.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    const std::vector<BYTE> photo = Jpeg(640, 480), portrait = Png(480, 640), other = Jpeg(400, 300);
    const CEOID oid = StoreWithPicture(u"Photo", photo);
    StoreWithPicture(u"Portrait", portrait);
    const std::vector<COLORREF> expected[] = {MadeFromBytes(photo, 34, 26), MadeFromBytes(portrait, 26, 34)};

    // The first round finds no thumbnails and decodes; the second finds those the first one kept.
    // A count of 2 after both shows that the second added none.
    for (const char* start : {"decoding", "from the kept thumbnails"}) {
        SCOPED_TRACE(start);
        ReleaseAllPictures();
        LoaderThread();
        EXPECT_EQ(KeptThumbnails(), 2);
        EXPECT_EQ(PixelsOf(ContactTable[0].Picture, 34, 26), expected[0]);
        EXPECT_EQ(PixelsOf(ContactTable[1].Picture, 26, 34), expected[1]);
    }

    std::unique_ptr<ContactDatabase> database;
    ASSERT_EQ(ContactDatabase::Open(DeviceFolderFile("contacts.db"), database, nullptr), S_OK);
    // Changes the picture directly in the database, behind the loader's back, so the kept
    // thumbnail no longer matches it.
    ASSERT_EQ(database->WritePicture(oid, other), S_OK);
    database.reset();
    ReleaseAllPictures();
    LoaderThread();
    // 400 x 300 also fits as 34 x 26, so the size cannot give away a stale thumbnail; the pixels
    // can. The untouched portrait must still match as well.
    EXPECT_EQ(PixelsOf(ContactTable[0].Picture, 34, 26), MadeFromBytes(other, 34, 26));
    EXPECT_EQ(PixelsOf(ContactTable[1].Picture, 26, 34), expected[1]);
    CoUninitialize();
}

TEST_F(PicturesTest, renders_over_white_at_the_screen_depth_but_never_below_16) {
    const CEOID oid = StoreWithPicture(u"Clear", Png(4, 4, 0));
    // Puts the record into the table by hand with the stored object id, so LoadRecordPicture can
    // be called without running the loader.
    AddContact({.first = u"Clear", .oid = oid});
    for (const int depth : {16, 32}) {
        SCOPED_TRACE(depth);
        // RenderImage asks a context compatible with the screen for its depth, so each new screen
        // changes the depth of the next bitmap.
        ASSERT_TRUE(CreateScreen(240, 320, depth));
        OutlookConnection connection(OutlookConnection::Use::Items);
        ASSERT_TRUE(SUCCEEDED(LoadRecordPicture(connection.Items(), 0)));
        ASSERT_NE(ContactTable[0].Picture, nullptr);
        EXPECT_EQ(InfoOf(ContactTable[0].Picture).bmBitsPixel, depth);
        // The 4 x 4 picture is enlarged to 34 x 34: this is a pixel near the middle, and (33, 33)
        // is the last one. Both are white because the red is fully transparent.
        EXPECT_EQ(PixelOf(ContactTable[0].Picture, 17, 17), RGB(255, 255, 255));
        EXPECT_EQ(PixelOf(ContactTable[0].Picture, 33, 33), RGB(255, 255, 255));
    }
}

TEST_F(PicturesTest, default_picture_from_the_icon_path_setting) {
    WriteFile("face.png", Png(20, 10));
    WriteFile("notes.txt", {'h', 'i'});
    struct Case {
        const WCHAR* path;
        bool present;
    };
    const Case cases[] = {
        {u"\\face.png", true}, {u"", false}, {u"\\notes.txt", false}, {u"\\missing.png", false}};
    // The case with a picture runs first, so the later ones also show that a reload drops the
    // earlier bitmap and context.
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.path));
        WideCopy(Settings.ICON_PATH, SettingTextCapacity, c.path);
        LoadDefaultPicture();
        EXPECT_EQ(DefaultPicture != nullptr, c.present);
        EXPECT_EQ(DefaultPictureDC != nullptr, c.present);
        if (c.present) {
            // 20 x 10 would be 68 wide at full height, over 34, so the width is 34 and the height
            // 10 * 34 / 20 = 17.
            EXPECT_EQ(DefaultPictureWidth, 34);
            EXPECT_EQ(DefaultPictureHeight, 17);
            EXPECT_EQ(GetCurrentObject(DefaultPictureDC, OBJ_BITMAP), DefaultPicture);
        }
    }
}

TEST_F(PicturesTest, copies_a_file_into_a_stream_whole) {
    const std::vector<BYTE> bytes = Jpeg(32, 24);
    WriteFile("photo.jpg", bytes);
    // Starts with 40 bytes of other content, so the copy has to replace what is there and adjust
    // the length.
    ComRef<IStream> stream(CreateMemoryStream("0123456789012345678901234567890123456789", 40));

    EXPECT_EQ(CopyFileToStream(u"\\missing.jpg", stream.Get(), true), E_INVALIDARG);
    EXPECT_TRUE(SUCCEEDED(CopyFileToStream(u"\\photo.jpg", stream.Get(), true)));
    ULARGE_INTEGER size{};
    // Seeking to the end reports the length, which shows that the stream was set to the file's
    // exact size.
    stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_END, &size);
    EXPECT_EQ(size.QuadPart, bytes.size());
    // Copying and measuring leave the position at the end, where a read would return nothing.
    stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
    std::vector<BYTE> back(bytes.size());
    ULONG read = 0;
    stream->Read(back.data(), static_cast<ULONG>(back.size()), &read);
    EXPECT_EQ(back, bytes);
}

TEST_F(PicturesTest, a_stored_file_reaches_the_store_as_it_is) {
    const std::vector<BYTE> bytes = Png(10, 20);
    WriteFile("face.png", bytes);
    const CEOID oid = StoreWithPicture(u"Ann", {});
    {
        // The block closes the connection before the loader runs. Inside it are the steps
        // SetContactPicture takes after the dialog: open the picture for writing, copy the file,
        // save the item.
        OutlookConnection connection(OutlookConnection::Use::Items);
        ComRef<IItem> item = OpenContactItem(connection.Items(), oid);
        ComRef<IStream> stream;
        ASSERT_TRUE(SUCCEEDED(item->OpenProperty(PIMPR_PICTURE, GENERIC_READ | GENERIC_WRITE, stream.Out())));
        ASSERT_TRUE(SUCCEEDED(CopyFileToStream(u"\\face.png", stream.Get(), true)));
        ASSERT_TRUE(SUCCEEDED(item->Save()));
    }
    LoaderThread();
    ASSERT_NE(ContactTable[0].Picture, nullptr);
    // 10 x 20 in a box of 34: 10 * 34 / 20 = 17 wide at full height.
    EXPECT_EQ(ContactTable[0].PictureWidth, 17);
    EXPECT_EQ(ContactTable[0].PictureHeight, 34);
}

}  // namespace
