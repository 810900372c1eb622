// One connection to the contact store's SQLite database (contacts.db).
//
// Opening never changes a file that is not ours: an existing file is opened read-write without creating,
// checked (no link, its header and size, our schema version, the columns we use: nothing that costs a
// read of every page) and refused when anything is wrong; only a missing or empty file gets the schema. The
// database runs in WAL mode with a busy timeout, so another process may import while the device reads. Every
// write is one transaction; statements are prepared once with bound parameters.
//
// Reads run in autocommit mode, each seeing the newest state, unless KeepReadSnapshot() was called: then
// the reads between two writes share one read transaction (one snapshot), which spares every statement
// SQLite's file locking. A write through this connection, EndReadSnapshot() and closing end the snapshot,
// so the next read sees this connection's own writes and everything committed before it.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/store/contact_editor.h"
#include "platform/store/contact_properties.h"
#include "platform/store/contact_summaries.h"
#include "platform/store/picture_renditions.h"
#include "platform/store/pocket_outlook.h"
#include "platform/store/store_file.h"

class LogCopier;

// Version 2 added the name's prefix, middle name, suffix and nickname and the card's own lines; a version 1
// file is brought up to it when opened for writing, and read as it is otherwise.
inline constexpr int kContactStoreSchemaVersion = 2;
inline constexpr CEOID kLargestOid = 0x7FFFFFFF;
inline constexpr int kBulkLogPages = 16384;  // 64 MB of 4 KB pages

class ContactDatabase {
public:
    // Opens (creating when missing) the database at `path`. On failure `why` says what was wrong. When the
    // file or its folder cannot be written, opens it as OpenReadOnly does.
    static HRESULT Open(const std::string& path, std::unique_ptr<ContactDatabase>& database,
                        std::string* why);
    // Opens the database for reading only, with no file written or created; a missing or empty file gives
    // an empty store. The same checks as Open; every write then answers E_ACCESSDENIED.
    static HRESULT OpenReadOnly(const std::string& path, std::unique_ptr<ContactDatabase>& database,
                                std::string* why);
    // Opens the database for reading only, and never creates or changes a file: a missing or empty file
    // gives an empty store; otherwise as Open, with every write answering E_ACCESSDENIED.
    static HRESULT OpenExisting(const std::string& path, std::unique_ptr<ContactDatabase>& database,
                                std::string* why);
    // Open fails with STORE_E_BADFILE for a foreign, cut or damaged file (or a link in its place),
    // STORE_E_LOCKED when another program holds the store past the busy wait, and STORE_E_DISKFULL when
    // the disk is full and the store cannot even be read. On a full disk where the store reads, it opens
    // with every write answering STORE_E_DISKFULL.
    ~ContactDatabase();
    ContactDatabase(const ContactDatabase&) = delete;
    ContactDatabase& operator=(const ContactDatabase&) = delete;

    // Reads from now on share a snapshot until the next write or EndReadSnapshot().
    void KeepReadSnapshot() { keepSnapshot_ = true; }
    void EndReadSnapshot();
    // Whether anything was committed since the last call, through this connection or any other: false
    // the first time. Ends the read snapshot, as a newer state can only be seen without it.
    bool ChangedSinceLastAsked();

    // Every contact in ascending object id.
    HRESULT ReadSummaries(ContactSummaries& summaries);
    HRESULT ReadOids(std::vector<CEOID>& oids);
    // The contacts with a non-empty picture, in ascending object id: one query that reads no picture.
    HRESULT ReadPictureOids(std::vector<CEOID>& oids);
    // S_OK when the contact is there, STORE_E_NOTFOUND when not. A contact missing from the snapshot is
    // looked for again in the newest state; `newest` looks there from the start.
    HRESULT FindContact(CEOID oid, bool newest);
    // Texts and dates (not the picture); STORE_E_NOTFOUND when there is no such contact.
    HRESULT ReadContact(CEOID oid, ContactFields& fields);
    // Adds a contact with its picture in one transaction and answers its new object id.
    HRESULT InsertContact(const ContactFields& fields, CEOID& oid);
    // Adds the contacts in one transaction, all or none: on failure none is stored.
    HRESULT InsertContacts(const std::vector<ContactFields>& contacts);
    // For a long run of writes (an import): the log is copied into the store by a thread of its own
    // (log_copier.h) while the writes go on, so they never wait for the copy. Without a thread to be had,
    // the log is copied once it holds kBulkLogPages pages instead of SQLite's thousand, so megabytes of
    // pictures cost a few disk syncs rather than one pair every 4 MB. What is committed is as safe as before.
    void PreferLongWrites();
    // Makes every write committed so far survive a power loss. The close of the last connection does so
    // as it copies the log into the store, but while another program keeps the store open no close
    // copies: a long run of writes calls this before it says it is done.
    HRESULT SyncWrites();
    // Replaces the texts and dates, and the picture too when `picture` is given, in one transaction.
    HRESULT UpdateContact(CEOID oid, const ContactFields& fields, const std::vector<BYTE>* picture);
    HRESULT DeleteContact(CEOID oid);
    // An empty picture means none. With `readIn`, also where the store stood as the picture was read (taken
    // just before, so that a change meanwhile counts as after it).
    HRESULT ReadPicture(CEOID oid, std::vector<BYTE>& bytes, StoreGeneration* readIn = nullptr);
    HRESULT WritePicture(CEOID oid, const std::vector<BYTE>& bytes);
    // The size of the picture (0 for none) without reading it, and where the store stood as it was asked;
    // S_FALSE when the file holds something other than bytes there, whose size only a read can tell.
    HRESULT ReadPictureSize(CEOID oid, std::uint64_t& size, StoreGeneration& readIn);
    // Where the store stands now (in the read snapshot, when one is kept).
    StoreGeneration Generation();

    // Thumbnails kept beside the pictures (picture_renditions.h) for a picture read in `readIn`: found
    // only while nothing has changed since; kept ones are written when enough wait, and by
    // StoreRenditions. Nothing is kept through a connection that cannot write.
    bool FindRendition(CEOID oid, const char* maker, UINT width, UINT height, StoreGeneration readIn,
                       std::uint32_t* pixels);
    void KeepRendition(CEOID oid, const char* maker, UINT width, UINT height, const std::uint32_t* pixels,
                       StoreGeneration readIn);
    // The same for the picture's description.
    bool FindDescription(CEOID oid, const char* maker, std::uint8_t* bytes, std::size_t size,
                         StoreGeneration readIn);
    void KeepDescription(CEOID oid, const char* maker, const std::uint8_t* bytes, std::size_t size,
                         StoreGeneration readIn);
    // Writes the kept thumbnails whose pictures are unchanged, in one transaction that never waits for
    // another program; the others are dropped.
    void StoreRenditions();
    // What the last failed call met, for the user: "the disk is full", "the file-size limit is reached",
    // "the store is read-only", "locked by another program", "damaged: ...". Failed writes answer
    // STORE_E_DISKFULL, E_ACCESSDENIED, STORE_E_LOCKED or STORE_E_BADFILE (store_file.h) accordingly, so
    // a caller can tell a refusal that will last from one card's trouble.
    const std::string& Problem() const { return problem_; }
    // SQLite's full integrity check: S_OK and "ok" when sound.
    HRESULT CheckIntegrity(std::string& report);

private:
    enum class Intent { Write, Read };
    static HRESULT OpenFor(const std::string& path, std::unique_ptr<ContactDatabase>& database,
                           std::string* why, Intent intent);
    // `full` says which limit was met: the disk or the host's file-size limit.
    static HRESULT OpenOnFullDisk(const std::string& path, const std::string& full,
                                  std::unique_ptr<ContactDatabase>& database, std::string* why);
    explicit ContactDatabase(sqlite3* db);
    // The connection's last failure, kept in Problem().
    HRESULT Failure();
    HRESULT RefuseWrite();
    HRESULT CheckSchema(std::string* why);
    HRESULT AddVersion2Columns(std::string* why);
    HRESULT Prepare();
    HRESULT PrepareWrites();
    // Before each read: opens the snapshot when one is kept and none is open.
    void BeginRead();
    HRESULT Exists(CEOID oid);
    HRESULT WritePictureInTransaction(CEOID oid, const std::vector<BYTE>& bytes);
    HRESULT InsertInTransaction(const ContactFields& fields, CEOID& oid);

    struct Statements;
    sqlite3* db_;
    std::unique_ptr<Statements> statements_;
    bool keepSnapshot_ = false;
    bool readOnly_ = false;
    HRESULT writeRefusal_ = E_ACCESSDENIED;
    std::string problem_;
    std::string encoded_;  // the texts of the contact being written, as UTF-8
    int schemaVersion_ = kContactStoreSchemaVersion;
    // What ChangedSinceLastAsked saw: SQLite's count of others' commits and of this connection's changes.
    sqlite3_int64 seenDataVersion_ = -1;
    sqlite3_int64 seenOwnChanges_ = -1;
    const std::uint64_t connection_;  // for StoreGeneration
    std::unique_ptr<PictureRenditions> renditions_;
    // This connection's changes to the thumbnails, which Generation() does not count.
    sqlite3_int64 renditionChanges_ = 0;
    std::unique_ptr<LogCopier> logCopier_;  // closed before db_
};
