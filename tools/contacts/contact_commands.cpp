// jvk-contacts: importing vCards into the device's store, exporting it, listing it.
#include "tools/contacts/contact_commands.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/base/device_folder.h"
#include "platform/base/wide.h"
#include "platform/store/contact_database.h"
#include "tools/contacts/vcard_parser.h"
#include "tools/contacts/vcard_writer.h"

namespace {

constexpr std::size_t kMaxInputBytes = 512u * 1024u * 1024u;

constexpr const char* kUsage =
    "usage: jvk-contacts [--device DIR] import FILE.vcf...\n"
    "       jvk-contacts [--device DIR] export FILE.vcf   (- for standard output)\n"
    "       jvk-contacts [--device DIR] list\n"
    "       jvk-contacts [--device DIR] count\n";

// Reading never makes or changes a store.
std::unique_ptr<ContactDatabase> OpenStore(std::ostream& err, bool reading = false) {
    const std::string path = DeviceFolderFile("contacts.db");
    std::unique_ptr<ContactDatabase> database;
    std::string why;
    const HRESULT opened = reading ? ContactDatabase::OpenExisting(path, database, &why)
                                   : ContactDatabase::Open(path, database, &why);
    if (FAILED(opened)) {
        err << "jvk-contacts: cannot open the contact store " << path << ": " << why << "\n";
        return nullptr;
    }
    return database;
}

bool ReadInput(const std::string& path, std::string& bytes, std::ostream& err) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err << path << ": cannot be read\n";
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<std::size_t>(size) > kMaxInputBytes) {
        err << path << ": larger than " << kMaxInputBytes / (1024 * 1024) << " MB; not read\n";
        return false;
    }
    in.seekg(0);
    bytes.assign(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), size);
    if (!in) {
        err << path << ": cannot be read\n";
        return false;
    }
    return true;
}

// Each contact goes in with its own transaction, so a killed import leaves whole contacts only.
int Import(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
    auto database = OpenStore(err);
    if (database == nullptr) return 1;
    int status = 0;
    for (const auto& file : files) {
        std::string bytes;
        if (!ReadInput(file, bytes, err)) {
            status = 1;
            continue;
        }
        ImportReport report;
        const auto cards = ParseVCardsWithLines(bytes, report);
        int imported = 0;
        for (const auto& card : cards) {
            CEOID oid;
            if (FAILED(database->InsertContact(card.fields, oid))) {
                report.Add(card.line, "card not stored: the contact store refused it");
                status = 1;
                continue;
            }
            ++imported;
        }
        for (const auto& problem : report.problems)
            err << file << ":" << problem.line << ": " << problem.message << "\n";
        if (report.unlisted > 0) err << file << ": " << report.unlisted << " more problems not listed\n";
        out << file << ": imported " << imported << (imported == 1 ? " contact" : " contacts") << "\n";
    }
    return status;
}

int Export(const std::string& file, std::ostream& out, std::ostream& err) {
    auto database = OpenStore(err, true);
    if (database == nullptr) return 1;
    std::vector<CEOID> oids;
    if (FAILED(database->ReadOids(oids))) {
        err << "jvk-contacts: cannot read the contact store\n";
        return 1;
    }
    std::string text;
    for (const CEOID oid : oids) {
        ContactFields fields;
        if (FAILED(database->ReadContact(oid, fields))) continue;  // deleted since the list was read
        if (FAILED(database->ReadPicture(oid, fields.picture))) {
            err << "jvk-contacts: cannot read the picture of contact " << oid << "\n";
            return 1;
        }
        text += WriteVCard(fields);
    }
    if (file == "-") {
        out << text;
        return out ? 0 : 1;
    }
    // Written beside the target and renamed over it, so a failed export never leaves half a file.
    const std::string temporary = file + ".tmp";
    {
        std::ofstream output(temporary, std::ios::binary | std::ios::trunc);
        output << text;
        output.flush();
        if (!output) {
            err << temporary << ": cannot be written\n";
            std::remove(temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), file.c_str()) != 0) {
        err << file << ": cannot be written\n";
        std::remove(temporary.c_str());
        return 1;
    }
    out << file << ": exported " << oids.size() << (oids.size() == 1 ? " contact" : " contacts") << "\n";
    return 0;
}

int List(std::ostream& out, std::ostream& err, bool countOnly) {
    auto database = OpenStore(err, true);
    if (database == nullptr) return 1;
    std::vector<ContactSummary> rows;
    if (FAILED(database->ReadSummaries(rows))) {
        err << "jvk-contacts: cannot read the contact store\n";
        return 1;
    }
    if (countOnly) {
        out << rows.size() << "\n";
        return 0;
    }
    // object id, first name, last name, company, categories, e-mail 1 (tab-separated)
    for (const auto& row : rows) {
        out << row.oid;
        for (int i = 0; i < 5; ++i) {
            std::string text = ToUtf8(row.texts[i]);
            for (char& c : text) {
                if (c == '\t' || c == '\r' || c == '\n') c = ' ';
            }
            out << '\t' << text;
        }
        out << "\n";
    }
    return 0;
}

}  // namespace

int RunContactTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    std::size_t next = 0;
    std::string folder;  // empty: the default device
    if (next < arguments.size() && arguments[next] == "--device") {
        if (next + 1 >= arguments.size() || arguments[next + 1].empty()) {
            err << "jvk-contacts: --device needs a folder\n" << kUsage;
            return 2;
        }
        folder = arguments[next + 1];
        next += 2;
    }
    if (next >= arguments.size()) {
        err << kUsage;
        return 2;
    }
    const std::string& command = arguments[next++];
    const std::vector<std::string> rest(arguments.begin() + static_cast<std::ptrdiff_t>(next),
                                        arguments.end());
    const bool importing = command == "import" && !rest.empty();
    const bool reading = (command == "export" && rest.size() == 1) ||
                         ((command == "list" || command == "count") && rest.empty());
    if (!importing && !reading) {
        err << kUsage;
        return 2;
    }
    // A folder that cannot serve the command stops it before anything is read, made or written.
    std::string unusable;
    if (!OpenDeviceFolder(folder, importing ? DeviceFolderUse::Run : DeviceFolderUse::Read, unusable)) {
        err << "jvk-contacts: " << unusable << "\n";
        return 1;
    }
    if (importing) return Import(rest, out, err);
    if (command == "export") return Export(rest[0], out, err);
    return List(out, err, command == "count");
}
