// jvk-contacts: importing vCards into the device's store, exporting it, listing it.
#include "tools/contacts/contact_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/base/codepage.h"
#include "platform/base/device_folder.h"
#include "platform/base/host.h"
#include "platform/base/wide.h"
#include "platform/store/contact_database.h"
#include "tools/contacts/batch_writer.h"
#include "tools/contacts/text_encoding.h"
#include "tools/contacts/vcard_parser.h"
#include "tools/contacts/vcard_writer.h"

namespace {

// Contacts stored in one transaction: a killed import leaves whole contacts and a leading run of the
// cards, and a large import is not one disk write per card.
constexpr std::size_t kBatchContacts = 100;
constexpr std::size_t kBatchBytes = 4u * 1024u * 1024u;
// The input is read in pieces of this size. Each page of the buffer, and of the reader's own that holds
// what is not yet read, costs a fault when first touched: larger pieces cost more than the reads they save.
constexpr std::size_t kReadBytes = 256u * 1024u;
constexpr int kProgressEvery = 1000;  // cards

constexpr const char* kUsage =
    "usage: jvk-contacts [--device DIR] [--charset NAME] import FILE.vcf...   (- for standard input)\n"
    "       jvk-contacts [--device DIR] export FILE.vcf   (- for standard output)\n"
    "       jvk-contacts [--device DIR] list\n"
    "       jvk-contacts [--device DIR] count\n"
    "--charset NAME reads vCard 2.1 text and text that is not UTF-8 in NAME (for example ISO-8859-1);\n"
    "without it such text is read in the device's code page and every field so read is reported.\n";

struct ToolOptions {
    TextDecoding decoding;
    bool progress = false;
};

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

// The input, a file or a stream, read in pieces. A named pipe without a writer gives an empty input
// instead of waiting for one.
class Input {
public:
    Input(const std::string& path, std::ostream& err) : path_(path) {
        if (path == "-") {
            fd_ = 0;
            return;
        }
        fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) {
            err << path << ": cannot be read: " << std::strerror(errno) << "\n";
            return;
        }
        struct stat info;
        if (::fstat(fd_, &info) != 0 || S_ISDIR(info.st_mode)) {
            err << path << ": a folder, not a file\n";
            Close();
            return;
        }
        const int flags = ::fcntl(fd_, F_GETFL);
        if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    }
    ~Input() { Close(); }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    bool Opened() const { return fd_ >= 0; }
    // Bytes read into `buffer`: 0 at the end, -1 on an error (reported).
    ssize_t Read(std::vector<char>& buffer, std::ostream& err) {
        while (true) {
            const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
            if (got >= 0) return got;
            if (errno == EINTR) continue;
            if (errno == EAGAIN) return 0;  // a pipe with no writer yet
            err << path_ << ": cannot be read: " << std::strerror(errno) << "\n";
            return -1;
        }
    }

private:
    void Close() {
        if (fd_ > 0) ::close(fd_);
        fd_ = -1;
    }

    std::string path_;
    int fd_ = -1;
};

// One file's import: cards read and handed in batches to the writer, which stores them while the next
// are read.
class FileImport {
public:
    FileImport(const std::string& file, ContactDatabase& database, const ToolOptions& options,
               std::ostream& err)
        : file_(file),
          database_(database),
          writer_(database),
          options_(options),
          err_(err),
          reader_(report_, options.decoding) {
        batch_.contacts.reserve(kBatchContacts);
    }

    // 0 when every card that gave a contact is stored, 1 when the input or the store failed.
    int Run(std::ostream& out) {
        Input input(file_, err_);
        if (!input.Opened()) return 1;
        std::vector<char> buffer(kReadBytes);
        int status = 0;
        while (!refused_) {
            const ssize_t got = input.Read(buffer, err_);
            if (got < 0) status = 1;
            if (got <= 0) break;
            reader_.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
            TakeCards();
        }
        reader_.Close();
        if (!refused_) TakeCards();
        if (!refused_) HandOver();
        writer_.Finish();
        int cardsRead = reader_.CardsRead();
        if (const auto refusal = writer_.Refusal()) {
            // Said once, and the rest as if the reading had stopped at the refused batch.
            err_ << file_ << ":" << refusal->firstLine
                 << ": the contact store refuses to store contacts: " << refusal->problem
                 << "; this card and those after it are not stored\n";
            cardsRead = refusal->cardsRead;
            report_.problems.resize(refusal->problems);
            report_.unlisted = refusal->unlisted;
            refused_ = true;
        }
        const std::size_t stored = writer_.Stored();
        // What is said to be imported is on the disk, whoever else has the store open.
        if (stored > 0 && FAILED(database_.SyncWrites())) {
            err_ << file_ << ": the contact store cannot sync what was imported: " << database_.Problem()
                 << "\n";
            status = 1;
        }
        if (shownProgress_) err_ << "\n";
        for (const auto& problem : report_.problems)
            err_ << file_ << ":" << problem.line << ": " << problem.message << "\n";
        if (report_.unlisted > 0) err_ << file_ << ": " << report_.unlisted << " more problems not listed\n";
        const std::size_t problems = report_.problems.size() + report_.unlisted;
        out << file_ << ": imported " << stored << (stored == 1 ? " contact" : " contacts") << " from "
            << cardsRead << (cardsRead == 1 ? " card" : " cards");
        if (problems > 0)
            out << "; " << problems << (problems == 1 ? " problem" : " problems") << " reported";
        out << "\n";
        return refused_ ? 1 : status;
    }

private:
    void TakeCards() {
        ParsedCard card;
        while (!refused_ && reader_.Next(card)) {
            if (batch_.contacts.empty()) batch_.firstLine = card.line;
            batch_.bytes += card.fields.picture.size() + card.fields.cardLines.size();
            batch_.contacts.push_back(std::move(card.fields));
            if (batch_.contacts.size() >= kBatchContacts || batch_.bytes >= kBatchBytes) HandOver();
            ShowProgress();
        }
    }

    // No card can make the store fail: what refuses a batch refuses every one after it, so the reading
    // stops at the first refusal the writer has met.
    void HandOver() {
        if (batch_.contacts.empty()) return;
        batch_.cardsRead = reader_.CardsRead();
        batch_.problems = report_.problems.size();
        batch_.unlisted = report_.unlisted;
        if (!writer_.Add(std::move(batch_))) refused_ = true;
        batch_ = {};
        batch_.contacts.reserve(kBatchContacts);
    }

    void ShowProgress() {
        if (!options_.progress || reader_.CardsRead() - lastShown_ < kProgressEvery) return;
        lastShown_ = reader_.CardsRead();
        err_ << "\r" << file_ << ": " << reader_.CardsRead() << " cards read, " << writer_.Stored()
             << " contacts stored" << std::flush;
        shownProgress_ = true;
    }

    const std::string& file_;
    ContactDatabase& database_;
    BatchWriter writer_;
    const ToolOptions& options_;
    std::ostream& err_;
    ImportReport report_;
    VCardReader reader_;
    ContactBatch batch_;
    bool refused_ = false;
    int lastShown_ = 0;
    bool shownProgress_ = false;
};

int Import(const std::vector<std::string>& files, const ToolOptions& options, std::ostream& out,
           std::ostream& err) {
    auto database = OpenStore(err);
    if (database == nullptr) return 1;
    database->PreferLongWrites();
    int status = 0;
    for (const auto& file : files) {
        FileImport import(file, *database, options, err);
        if (import.Run(out) != 0) status = 1;
    }
    return status;
}

// A new file at `path`. Whatever stands at that name is never opened: a link, a pipe or a folder is
// refused, and a regular file (left by an export that was stopped, or a hard link to another) loses only
// its name.
UniqueFd CreateTemporaryFile(const std::string& path, std::string& why) {
    constexpr int kAttempts = 3;  // another program may put something back at the name meanwhile
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        UniqueFd fd(
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
        if (fd.Valid()) return fd;
        if (errno != EEXIST) {
            why = ErrnoText(errno);
            return {};
        }
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0) continue;  // gone meanwhile
        if (!S_ISREG(info.st_mode)) {
            why = S_ISLNK(info.st_mode) ? "a symbolic link stands at that name" : "not a regular file";
            return {};
        }
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            why = ErrnoText(errno);
            return {};
        }
    }
    why = "another program keeps making it";
    return {};
}

int Export(const std::string& file, std::ostream& out, std::ostream& err) {
    auto database = OpenStore(err, true);
    if (database == nullptr) return 1;
    // One snapshot for the whole export: the file shows the store at one moment, and each contact's
    // reads are spared a transaction of their own.
    database->KeepReadSnapshot();
    std::vector<CEOID> oids;
    if (FAILED(database->ReadOids(oids))) {
        err << "jvk-contacts: cannot read the contact store: " << database->Problem() << "\n";
        return 1;
    }
    std::string text;
    for (const CEOID oid : oids) {
        ContactFields fields;
        const HRESULT read = database->ReadContact(oid, fields);
        if (read == STORE_E_NOTFOUND) continue;  // deleted since the list was read
        // Anything else would leave a contact out of the export and replace the target with less.
        if (FAILED(read)) {
            err << "jvk-contacts: cannot read contact " << oid << ": " << database->Problem() << "\n";
            return 1;
        }
        if (FAILED(database->ReadPicture(oid, fields.picture))) {
            err << "jvk-contacts: cannot read the picture of contact " << oid << ": " << database->Problem()
                << "\n";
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
    std::string why;
    UniqueFd output = CreateTemporaryFile(temporary, why);
    if (!output.Valid()) {
        err << temporary << ": cannot be written: " << why << "\n";
        return 1;
    }
    if (!WriteAll(output.Get(), text) || ::fsync(output.Get()) != 0) {
        err << temporary << ": cannot be written: " << ErrnoText(errno) << "\n";
        output.Reset();
        ::unlink(temporary.c_str());
        return 1;
    }
    output.Reset();
    if (std::rename(temporary.c_str(), file.c_str()) != 0) {
        err << file << ": cannot be written: " << ErrnoText(errno) << "\n";
        ::unlink(temporary.c_str());
        return 1;
    }
    out << file << ": exported " << oids.size() << (oids.size() == 1 ? " contact" : " contacts") << "\n";
    return 0;
}

int List(std::ostream& out, std::ostream& err, bool countOnly) {
    auto database = OpenStore(err, true);
    if (database == nullptr) return 1;
    ContactSummaries rows;
    if (FAILED(database->ReadSummaries(rows))) {
        err << "jvk-contacts: cannot read the contact store: " << database->Problem() << "\n";
        return 1;
    }
    if (countOnly) {
        out << rows.size() << "\n";
        return 0;
    }
    // object id, first name, last name, company, categories, e-mail 1 (tab-separated)
    for (std::size_t row = 0; row < rows.size(); ++row) {
        out << rows.Oid(row);
        for (std::size_t i = 0; i < 5; ++i) {
            std::string text = ToUtf8(rows.Text(row, i));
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

int RunContactTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                   bool progress) {
    ToolOptions options;
    options.progress = progress;
    std::size_t next = 0;
    std::string folder;  // empty: the default device
    while (next < arguments.size()) {
        const std::string& option = arguments[next];
        if (option == "--help" || option == "-h") {
            out << kUsage;
            return 0;
        }
        if (option != "--device" && option != "--charset") break;
        if (next + 1 >= arguments.size() || arguments[next + 1].empty()) {
            err << "jvk-contacts: " << option
                << (option == "--device" ? " needs a folder\n" : " needs a name\n") << kUsage;
            return 2;
        }
        const std::string& value = arguments[next + 1];
        if (option == "--device") {
            folder = value;
        } else if (!DecodeCharset("", value)) {
            err << "jvk-contacts: unknown character set " << value << "\n";
            return 2;
        } else {
            options.decoding.charset = value;
        }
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
    if (importing) {
        options.decoding.fallbackCharset = "CP" + std::to_string(GetACP());
        return Import(rest, options, out, err);
    }
    if (command == "export") return Export(rest[0], out, err);
    return List(out, err, command == "count");
}
