// Arbitrary bytes as contacts.db. Opening to read must never change the file, whatever it holds; a
// refused open must leave it as it was; an open that succeeds must answer every read with a result (the
// contact, or a failure that says what was met), never a crash or a read past what SQLite holds.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/base/scratch_device.h"
#include "platform/store/contact_database.h"

namespace {

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const std::string& path, const std::uint8_t* data, std::size_t size) {
    for (const char* suffix : {"-wal", "-shm"}) std::remove((path + suffix).c_str());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A failed read says what it met; a contact the damaged index lists but its table lacks is not found.
bool Explained(HRESULT result, const ContactDatabase& database) {
    return SUCCEEDED(result) || result == STORE_E_NOTFOUND || !database.Problem().empty();
}

// Every read of every contact, bounded by what the store answers; kept thumbnails are looked for (and,
// through a connection that writes, kept and stored) for each.
void ReadAll(ContactDatabase& database) {
    ContactSummaries rows;
    static_cast<void>(database.ReadSummaries(rows));
    std::vector<CEOID> oids;
    if (FAILED(database.ReadOids(oids))) return;
    for (const CEOID oid : oids) {
        ContactFields fields;
        const HRESULT read = database.ReadContact(oid, fields);
        if (!Explained(read, database)) std::abort();
        std::vector<BYTE> picture;
        StoreGeneration readIn;
        const HRESULT pictured = database.ReadPicture(oid, picture, &readIn);
        if (!Explained(pictured, database)) std::abort();
        std::uint64_t size = 0;
        StoreGeneration sizedIn;
        const HRESULT sized = database.ReadPictureSize(oid, size, sizedIn);
        if (!Explained(sized, database)) std::abort();
        // The size told without reading is the size read.
        if (sized == S_OK && pictured == S_OK && size != picture.size()) std::abort();
        std::uint32_t pixels[6] = {};
        static_cast<void>(database.FindRendition(oid, "thumbnails 1", 3, 2, readIn, pixels));
        database.KeepRendition(oid, "thumbnails 1", 3, 2, pixels, readIn);
        std::uint8_t description[28] = {};
        static_cast<void>(
            database.FindDescription(oid, "thumbnails 1", description, sizeof description, readIn));
        database.KeepDescription(oid, "thumbnails 1", description, sizeof description, readIn);
    }
    database.StoreRenditions();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ScratchDevice device;
    const std::string path = device.Folder() + "/contacts.db";
    const std::string given(reinterpret_cast<const char*>(data), size);

    Put(path, data, size);
    {
        std::unique_ptr<ContactDatabase> database;
        std::string why;
        const HRESULT opened = ContactDatabase::OpenExisting(path, database, &why);
        if (FAILED(opened) && why.empty()) std::abort();
        if (SUCCEEDED(opened)) ReadAll(*database);
    }
    if (Bytes(path) != given) std::abort();  // reading changed the file

    Put(path, data, size);
    std::unique_ptr<ContactDatabase> database;
    std::string why;
    const HRESULT opened = ContactDatabase::Open(path, database, &why);
    if (FAILED(opened)) {
        if (why.empty()) std::abort();
        if (Bytes(path) != given) std::abort();  // a refused file keeps its bytes
        return 0;
    }
    ReadAll(*database);
    return 0;
}
