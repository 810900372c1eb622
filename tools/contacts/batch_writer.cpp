// Batches of contacts stored on a thread of their own, in order.
#include "tools/contacts/batch_writer.h"

#include <system_error>

BatchWriter::BatchWriter(ContactDatabase& database) : database_(database) {
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // Without a thread, Add() stores each batch itself.
    }
}

BatchWriter::~BatchWriter() {
    Finish();
}

bool BatchWriter::Add(ContactBatch batch) {
    if (!thread_.joinable()) {
        if (Refusal()) return false;
        Store(batch);
        FreeDone();
        return !Refusal();
    }
    FreeDone();
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return refusal_ || waiting_.size() < kBatchesAhead; });
    if (refusal_) return false;
    waiting_.push_back(std::move(batch));
    changed_.notify_all();
    return true;
}

void BatchWriter::Finish() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        finishing_ = true;
    }
    changed_.notify_all();
    thread_.join();
    FreeDone();
}

void BatchWriter::FreeDone() {
    std::vector<std::vector<ContactFields>> done;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done.swap(done_);
    }
}

std::size_t BatchWriter::Stored() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return stored_;
}

std::optional<BatchRefusal> BatchWriter::Refusal() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return refusal_;
}

void BatchWriter::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return finishing_ || !waiting_.empty(); });
        if (waiting_.empty()) return;  // finishing, with everything stored
        ContactBatch batch = std::move(waiting_.front());
        waiting_.pop_front();
        changed_.notify_all();  // room for the next batch
        lock.unlock();
        Store(batch);
        lock.lock();
    }
}

void BatchWriter::Store(ContactBatch& batch) {
    const HRESULT stored = database_.InsertContacts(batch.contacts);
    // The problem is read here, on the thread that met it, before any other batch is tried.
    std::string problem = FAILED(stored) ? database_.Problem() : std::string();
    std::lock_guard<std::mutex> lock(mutex_);
    const std::size_t count = batch.contacts.size();
    done_.push_back(std::move(batch.contacts));
    if (SUCCEEDED(stored)) {
        stored_ += count;
        return;
    }
    // What refuses one batch (a full disk, a read-only or locked store, the host's file-size limit)
    // refuses every one after it: those waiting are dropped.
    refusal_ =
        BatchRefusal{std::move(problem), batch.firstLine, batch.cardsRead, batch.problems, batch.unlisted};
    waiting_.clear();
    changed_.notify_all();
}
