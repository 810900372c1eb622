// An import's contacts stored batch by batch on a thread of its own, so the next cards are read while the
// last ones are written.
//
// Every batch is one transaction, stored in the order given: a killed import still leaves whole contacts
// and a leading run of the cards. The first batch the store refuses ends the storing; the batches after it
// are dropped, and the batch remembers how far the reading had come when it was made, so the import can
// report exactly what it would have reported had it stopped reading there.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/contact_database.h"

struct ContactBatch {
    std::vector<ContactFields> contacts;
    std::size_t bytes = 0;  // of pictures and kept lines
    int firstLine = 0;      // where its first card begins
    // How far the reading had come when the batch was made.
    int cardsRead = 0;
    std::size_t problems = 0;  // listed
    std::size_t unlisted = 0;
};

// Why the store refused a batch, and that batch's place in the input.
struct BatchRefusal {
    std::string problem;
    int firstLine = 0;
    int cardsRead = 0;
    std::size_t problems = 0;
    std::size_t unlisted = 0;
};

class BatchWriter {
public:
    // Stores into `database`, which nothing else uses until Finish() has returned. Without a thread to be
    // had, each batch is stored when it is given.
    explicit BatchWriter(ContactDatabase& database);
    ~BatchWriter();  // as Finish()
    BatchWriter(const BatchWriter&) = delete;
    BatchWriter& operator=(const BatchWriter&) = delete;

    // Queues a batch; waits while kBatchesAhead wait already. False once a batch has been refused.
    bool Add(ContactBatch batch);
    // Waits until every batch given is stored or dropped.
    void Finish();
    std::size_t Stored() const;
    // The refusal that ended the storing, once one has.
    std::optional<BatchRefusal> Refusal() const;

private:
    static constexpr std::size_t kBatchesAhead = 2;

    void Run();
    // Stores one batch; called without the lock.
    void Store(ContactBatch& batch);
    // Frees the stored batches, on the thread that gives them.
    void FreeDone();

    ContactDatabase& database_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<ContactBatch> waiting_;  // under mutex_, as are the members below
    // Stored batches, freed by the thread that made them: freeing another thread's memory contends for
    // the allocator's lock of that thread.
    std::vector<std::vector<ContactFields>> done_;
    bool finishing_ = false;
    std::size_t stored_ = 0;
    std::optional<BatchRefusal> refusal_;
    std::thread thread_;
};
