// The registry functions over the in-memory registry: what registry.reg held when it was last read, with
// this process's changes that are not saved yet laid over it.
#include "platform/base/registry.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>

#include "platform/base/device_folder.h"
#include "platform/base/registry_disk.h"
#include "platform/base/registry_file.h"
#include "platform/base/wide.h"

namespace {

constexpr DWORD kLargestValue = 1 << 20;  // keeps registry.reg a file a person can still read
// Counted in UTF-16 units without the terminator: a name of 16383 units passes in RegSetValueExW
// and one of 16384 is refused.
constexpr std::size_t kLongestValueName = 16383;

// What this process did to one key and has not saved yet. Apply looks at `deleted` before
// `present`, so both set means deleted and then made again: the old values go and those in
// `values` are all that is left. A deletion alone leaves no record.
struct PendingKey {
    std::u16string path;
    bool deleted = false;  // the key (with its values) was deleted
    bool present = false;  // the key exists afterwards (made again, or written to)
    std::map<std::u16string, std::optional<RegistryValue>> values;  // by folded name; nullopt = deleted
};

// What a handle stands for. It holds names and no pointer to a record, because Rebuild replaces
// the whole of `memory` and a key can be deleted while handles to it are open. `wrote` tells
// RegCloseKey that there may be something to save.
struct OpenKey {
    std::u16string folded;
    std::u16string path;
    bool predefined = false;
    bool wrote = false;
};

// Lookups are answered from `memory`, which is derived: `disk` with `pending` applied. After a
// change to either, Rebuild has to run before the next lookup. The registry functions hold `mutex`
// for their whole work on the state, and the helpers below that take a State rely on that.
struct State {
    std::mutex mutex;
    std::string file;
    bool loaded = false;
    RegistryStamp stamp;
    RegistryStore disk;
    RegistryStore memory;
    std::map<std::u16string, PendingKey> pending;
    std::unordered_map<std::uintptr_t, OpenKey> handles;
    std::uintptr_t next = 0x3000;
    bool damageReported = false;
    bool saveFailureReported = false;
    bool readFailureReported = false;
};

// Allocated once and not destroyed, so a registry call made while static objects are torn down
// still finds its mutex and maps.
State& Registry() {
    static State* state = new State;
    return *state;
}

LONG Result(DWORD error) {
    return static_cast<LONG>(error);
}

// Each kind of trouble has its own flag, which stays set until the device folder changes or the
// registry is reset.
void ReportOnce(bool& reported, const std::string& message) {
    if (reported) return;
    reported = true;
    std::fprintf(stderr, "jvk: %s\n", message.c_str());
}

void ReportDamage(State& state, const std::vector<std::size_t>& badLines) {
    if (badLines.empty()) return;
    std::string message = state.file + ": line " + std::to_string(badLines.front()) + " does not parse";
    if (badLines.size() > 1) message += " (and " + std::to_string(badLines.size() - 1) + " more lines)";
    ReportOnce(state.damageReported, message + "; the registry was read without it");
}

// Used both on `memory` and on the store that Save writes, so the two end up with the same result.
// The erase comes first: for a key deleted and made again, the other order would throw away the
// new values. It touches this one key; RegDeleteKeyW records a change for each subkey itself.
void Apply(const std::u16string& folded, const PendingKey& change, RegistryStore& store) {
    if (change.deleted) store.erase(folded);
    if (!change.present) return;
    RegistryKeyRecord& record = store[folded];
    // A spelling already in the store wins over the one this process used.
    if (record.path.empty()) record.path = change.path;
    for (const auto& [name, value] : change.values) {
        if (value) {
            record.values[name] = *value;
        } else {
            record.values.erase(name);
        }
    }
}

// Replaces every record, so a pointer from FindValue or an iterator into `memory` must not be used
// after this call.
void Rebuild(State& state) {
    state.memory = state.disk;
    for (const auto& [folded, change] : state.pending) Apply(folded, change, state.memory);
}

// Reads registry.reg again when it is new to us or changed on disk since.
void Refresh(State& state) {
    std::string file = DeviceFolderFile("registry.reg");
    if (file != state.file) {  // another device: nothing of the old one applies
        state.file = file;
        state.loaded = false;
        state.disk.clear();
        state.memory.clear();
        state.pending.clear();
        state.damageReported = state.saveFailureReported = state.readFailureReported = false;
    }
    RegistryStamp stamp = StampOfRegistryFile(state.file);
    // An equal stamp means the file is the version `disk` was read from, so opening a key usually
    // costs no more than a stat.
    if (state.loaded && stamp == state.stamp) return;
    RegistryRead read = ReadRegistryFile(state.file);
    // `disk`, `memory` and the old stamp stay as they were, so the process goes on with what it
    // knew and the next Refresh tries again.
    if (!read.readable) {
        ReportOnce(state.readFailureReported, "cannot read " + state.file + ": " + read.error);
        return;
    }
    state.disk = std::move(read.parse.store);
    // ReadRegistryFile takes this stamp before it reads. If the file changes during the read, the
    // next stamp differs and the file is read again.
    state.stamp = read.stamp;
    state.loaded = true;
    ReportDamage(state, read.parse.badLines);
    // Unsaved changes are laid over the new contents, so an edit on disk does not hide them.
    Rebuild(state);
}

// Saves this process's changes of the given keys; on failure they stay in memory for this run.
void Save(State& state, const std::set<std::u16string>& keys) {
    // Copies of the changes for the asked keys only; changes to other keys wait for their own
    // close or flush.
    std::map<std::u16string, PendingKey> changes;
    for (const auto& key : keys) {
        auto found = state.pending.find(key);
        if (found != state.pending.end()) changes.insert(*found);
    }
    // Closing a key whose changes were already saved through another handle ends here, without
    // locking or writing the file.
    if (changes.empty()) return;
    // The change runs on what SaveRegistryFile re-reads under its lock, not on `disk`, so keys
    // another process saved in the meantime survive.
    RegistrySave save = SaveRegistryFile(state.file, [&](RegistryStore& store) {
        for (const auto& [folded, change] : changes) Apply(folded, change, store);
    });
    ReportDamage(state, save.before.parse.badLines);
    // `pending` is untouched on this path, so `memory` still shows the changes and a later save of
    // the same key tries them again.
    if (!save.saved) {
        ReportOnce(state.saveFailureReported,
                   "cannot save " + state.file + " (" + save.error + "); changes are kept for this run only");
        return;
    }
    if (!save.damagedCopy.empty()) {
        std::fprintf(stderr, "jvk: kept the damaged %s as %s\n", state.file.c_str(),
                     save.damagedCopy.c_str());
    }
    // Dropped only now that the file holds them. Doing this before the save would lose them when
    // it fails.
    for (const auto& [folded, change] : changes) state.pending.erase(folded);
    state.disk = std::move(save.written);
    // With the stamp of the file just written, the next Refresh does not read our own save back
    // in.
    state.stamp = save.stamp;
    state.loaded = true;
    Rebuild(state);
}

// Gives a copy, so setting `wrote` on the result does not reach the handle table; Wrote does that.
// A null, closed or unknown handle gives nullopt. Predefined keys are recognized by value and have
// no table entry.
std::optional<OpenKey> Resolve(State& state, HKEY key) {
    auto value = reinterpret_cast<std::uintptr_t>(key);
    if (key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) {
        std::u16string path = key == HKEY_CLASSES_ROOT   ? u"HKEY_CLASSES_ROOT"
                              : key == HKEY_CURRENT_USER ? u"HKEY_CURRENT_USER"
                                                         : u"HKEY_LOCAL_MACHINE";
        return OpenKey{FoldRegistryName(path), path, true, false};
    }
    auto found = state.handles.find(value);
    if (found == state.handles.end()) return std::nullopt;
    return found->second;
}

// A key without a record of its own exists as long as some record lies below it: with only
// HKEY_CURRENT_USER\A\B stored, HKEY_CURRENT_USER\A exists too. The backslash in the search text
// keeps HKEY_CURRENT_USER\AB from counting as below HKEY_CURRENT_USER\A.
bool Exists(const State& state, const std::u16string& folded) {
    if (folded.find(u'\\') == std::u16string::npos) return true;  // a root
    if (state.memory.count(folded)) return true;
    auto below = state.memory.lower_bound(folded + u"\\");
    return below != state.memory.end() && below->first.compare(0, folded.size() + 1, folded + u"\\") == 0;
}

// The spelling an existing key already has, or the one given.
std::u16string Spelling(const State& state, const std::u16string& folded, const std::u16string& given) {
    auto found = state.memory.find(folded);
    if (found != state.memory.end()) return found->second.path;
    // The key has no record, but the first record below it carries the key's spelling as the front
    // part of its path.
    found = state.memory.lower_bound(folded + u"\\");
    if (found != state.memory.end() && found->first.compare(0, folded.size() + 1, folded + u"\\") == 0) {
        return found->second.path.substr(0, folded.size());  // folding keeps lengths
    }
    return given;
}

// The key below `parent` named by `subKey`; false for a name the registry refuses.
bool Child(const State& state, const OpenKey& parent, LPCWSTR subKey, OpenKey& child) {
    // A null or empty name gives the parent itself, which is how a second handle to the same key
    // is opened.
    std::u16string_view below(subKey ? subKey : u"");
    if (!ValidRegistryKeyPath(below)) return false;
    // `predefined` is false even when the parent is a root: this handle lives in the table, so it
    // is saved on close and must be closed.
    child = OpenKey{parent.folded, parent.path, false, false};
    // Spelling is settled one level at a time. If Software exists, asking for software\New gives
    // Software\New: the known part keeps its case and the new part takes the caller's.
    for (const auto& component : SplitRegistryKeyPath(below)) {
        child.path += u"\\" + component;
        child.folded = FoldRegistryName(child.path);
        child.path = Spelling(state, child.folded, child.path);
    }
    return true;
}

// The first handles are 0x3000, 0x3004 and 0x3008. `next` is not turned back by a close or by
// ResetRegistryForTests, so a stale handle does not come to mean another key.
HKEY Issue(State& state, OpenKey key) {
    std::uintptr_t value = state.next;
    state.next += 4;
    state.handles.emplace(value, std::move(key));
    return reinterpret_cast<HKEY>(value);
}

// The pointer leads into `memory` and is good only until the next Rebuild. A key without a record
// gives nullptr, the same as a missing value.
const RegistryValue* FindValue(const State& state, const OpenKey& key, LPCWSTR name) {
    auto record = state.memory.find(key.folded);
    if (record == state.memory.end()) return nullptr;
    auto value = record->second.values.find(FoldRegistryName(name ? name : u""));
    return value == record->second.values.end() ? nullptr : &value->second;
}

// Copies a value's bytes by the platform's buffer rules.
LONG CopyData(const std::vector<BYTE>& bytes, BYTE* data, DWORD* size) {
    // Data without a size is refused, since the room in the buffer is unknown. With both null the
    // call only tells that the value exists.
    if (data != nullptr && size == nullptr) return Result(ERROR_INVALID_PARAMETER);
    if (size == nullptr) return Result(ERROR_SUCCESS);
    DWORD needed = static_cast<DWORD>(bytes.size());
    // A short buffer gets no bytes at all, only the size it needs.
    if (data != nullptr && *size < needed) {
        *size = needed;
        return Result(ERROR_MORE_DATA);
    }
    if (data != nullptr && needed != 0) std::memcpy(data, bytes.data(), needed);
    *size = needed;
    return Result(ERROR_SUCCESS);
}

// Copies a name into a buffer of *length characters; *length becomes the name's length.
LONG CopyName(const std::u16string& name, LPWSTR buffer, DWORD* length) {
    if (buffer == nullptr || length == nullptr) return Result(ERROR_INVALID_PARAMETER);
    // The capacity must include the terminator: "Run" needs 4, though 3 is reported back. On
    // ERROR_MORE_DATA *length keeps the caller's capacity.
    if (*length < name.size() + 1) {
        if (*length > 0) WideCopy(buffer, *length, name);
        return Result(ERROR_MORE_DATA);
    }
    WideCopy(buffer, *length, name);
    *length = static_cast<DWORD>(name.size());
    return Result(ERROR_SUCCESS);
}

// Adds to what is already pending for the key. `deleted` is left alone, so a write after a
// deletion still clears the old values from the file.
PendingKey& PendingFor(State& state, const OpenKey& key) {
    PendingKey& change = state.pending[key.folded];
    if (change.path.empty()) change.path = key.path;
    change.present = true;
    return change;
}

// A write through `handle`: remembered so the close saves it; a predefined key has no close, so it saves now.
void Wrote(State& state, HKEY handle, const OpenKey& key) {
    // Comes first so that the change shows in `memory` even when the save below fails.
    Rebuild(state);
    if (key.predefined) {
        Save(state, {key.folded});
        return;
    }
    // The caller resolved this handle under the same lock, so the lookup finds an entry and does
    // not create one.
    state.handles[reinterpret_cast<std::uintptr_t>(handle)].wrote = true;
}

}  // namespace

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, DWORD, HKEY* result) {
    if (result == nullptr) return Result(ERROR_INVALID_PARAMETER);
    *result = nullptr;
    State& state = Registry();
    std::lock_guard lock(state.mutex);
    auto parent = Resolve(state, key);
    if (!parent) return Result(ERROR_INVALID_HANDLE);
    // Every open looks for a newer file, so a process sees what others saved by opening a key
    // again.
    Refresh(state);
    OpenKey child;
    if (!Child(state, *parent, subKey, child)) return Result(ERROR_INVALID_PARAMETER);
    if (!Exists(state, child.folded)) return Result(ERROR_FILE_NOT_FOUND);
    *result = Issue(state, std::move(child));
    return Result(ERROR_SUCCESS);
}

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, DWORD, void*, HKEY* result,
                     DWORD* disposition) {
    if (result == nullptr) return Result(ERROR_INVALID_PARAMETER);
    *result = nullptr;
    State& state = Registry();
    std::lock_guard lock(state.mutex);
    auto parent = Resolve(state, key);
    if (!parent) return Result(ERROR_INVALID_HANDLE);
    Refresh(state);
    OpenKey child;
    if (!Child(state, *parent, subKey, child)) return Result(ERROR_INVALID_PARAMETER);
    bool existed = Exists(state, child.folded);
    if (!existed) {
        // Only the last key on the path gets a record; the keys between exist because it lies
        // below them. The Rebuild makes it visible to other calls at once, before anything is on
        // disk.
        PendingFor(state, child);  // the key comes into being when this handle is closed
        child.wrote = true;
        Rebuild(state);
    }
    if (disposition != nullptr) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = Issue(state, std::move(child));
    return Result(ERROR_SUCCESS);
}

LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
    State& state = Registry();
    std::lock_guard lock(state.mutex);
    auto open = Resolve(state, key);
    if (!open) return Result(ERROR_INVALID_HANDLE);
    // A predefined key needs no open, so this may be the first look at the file. Other handles
    // answer from what the latest Refresh left in `memory`.
    if (open->predefined) Refresh(state);
    const RegistryValue* value = FindValue(state, *open, valueName);
    if (value == nullptr) return Result(ERROR_FILE_NOT_FOUND);
    if (data != nullptr && size == nullptr) return Result(ERROR_INVALID_PARAMETER);
    // Set before the copy, so a caller whose buffer is too short still learns the type.
    if (type != nullptr) *type = value->type;
    return CopyData(value->data, data, size);
}

LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size) {
    // Null data with size 0 is accepted and stores an empty value. The upper limit is exactly
    // 1048576 bytes.
    if ((data == nullptr && size != 0) || size > kLargestValue) return Result(ERROR_INVALID_PARAMETER);
    std::u16string name(valueName ? valueName : u"");
    if (name.size() > kLongestValueName) return Result(ERROR_INVALID_PARAMETER);
    State& state = Registry();
    std::lock_guard lock(state.mutex);
    auto open = Resolve(state, key);
    if (!open) return Result(ERROR_INVALID_HANDLE);
    if (open->predefined) Refresh(state);
    // Another handle may have deleted the key. Without this check PendingFor would mark it present
    // and bring it back.
    if (!Exists(state, open->folded)) return Result(ERROR_KEY_DELETED);
    RegistryValue value{name, type, std::vector<BYTE>(data, data + size)};
    // Overwriting "Volume" through the name "VOLUME" keeps the stored spelling. `old` is used
    // before Wrote rebuilds `memory`.
    if (const RegistryValue* old = FindValue(state, *open, valueName)) value.name = old->name;
    PendingFor(state, *open).values[FoldRegistryName(name)] = std::move(value);
    Wrote(state, key, *open);
    return Result(ERROR_SUCCESS);
}

LONG RegDeleteValueW(HKEY key, LPCWSTR valueName) {
    State& state = Registry();
    std::lock_guard lock(state.mutex);
    auto open = Resolve(state, key);
    if (!open) return Result(ERROR_INVALID_HANDLE);
    if (open->predefined) Refresh(state);
    if (FindValue(state, *open, valueName) == nullptr) return Result(ERROR_FILE_NOT_FOUND);
    // An explicit nullopt, because the file may hold the value: erasing the pending entry would
    // only forget our change, and the value would return from `disk`.
    PendingFor(state, *open).values[FoldRegistryName(valueName ? valueName : u"")] = std::nullopt;
    Wrote(state, key, *open);
    return Result(ERROR_SUCCESS);
}

LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
    if (subKey == nullptr || subKey[0] == 0) return Result(ERROR_INVALID_PARAMETER);
    State& state = Registry();
    std::lock_guard lock(state.mutex);
    auto parent = Resolve(state, key);
    if (!parent) return Result(ERROR_INVALID_HANDLE);
    Refresh(state);
    OpenKey child;
    // A name made only of backslashes passes the first check but has no components, so it leads
    // back to the parent, which must not be deleted here.
    if (!Child(state, *parent, subKey, child) || child.folded == parent->folded) {
        return Result(ERROR_INVALID_PARAMETER);
    }
    if (!Exists(state, child.folded)) return Result(ERROR_FILE_NOT_FOUND);
    std::set<std::u16string> doomed;
    // Finds the records of the key and of those below it. A key that exists only through its
    // subkeys has no record, so it goes when they do.
    for (const auto& [folded, record] : state.memory) {
        if (folded == child.folded || folded.compare(0, child.folded.size() + 1, child.folded + u"\\") == 0) {
            doomed.insert(folded);
        }
    }
    for (const auto& folded : doomed) {
        // Replaces whatever was pending, so unsaved values vanish with the key.
        state.pending[folded] = PendingKey{state.memory[folded].path, true, false, {}};
    }
    Rebuild(state);
    // Saved without waiting for a close, as no handle to the deleted key need exist. When the save
    // fails, the deletion stays pending and the call still succeeds.
    Save(state, doomed);
    return Result(ERROR_SUCCESS);
}

LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD* nameLength, DWORD*, LPWSTR className,
                   DWORD* classLength, FILETIME* lastWriteTime) {
    State& state = Registry();
    std::lock_guard lock(state.mutex);
    auto open = Resolve(state, key);
    if (!open) return Result(ERROR_INVALID_HANDLE);
    if (open->predefined) Refresh(state);
    std::u16string prefix = open->folded + u"\\";
    // Records at any depth are reduced to their first component below the key: A\X, A\Y and B give
    // two children, A at index 0 and B at 1. The list is made anew on each call, so deleting a
    // child moves the later ones down.
    std::map<std::u16string, std::u16string> children;  // by folded name, in the order they are listed
    for (auto it = state.memory.lower_bound(prefix);
         it != state.memory.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        std::size_t end = it->first.find(u'\\', prefix.size());
        if (end == std::u16string::npos) end = it->first.size();
        std::u16string folded = it->first.substr(prefix.size(), end - prefix.size());
        // The same offsets fit `path` because folding keeps lengths. When several records share a
        // child, the first one gives the spelling.
        children.emplace(folded, it->second.path.substr(prefix.size(), end - prefix.size()));
    }
    if (index >= children.size()) return Result(ERROR_NO_MORE_ITEMS);
    auto child = std::next(children.begin(), index);
    LONG result = CopyName(child->second, name, nameLength);
    // Keys here have no class and no write time, so these answers are empty and zero.
    if (className != nullptr && classLength != nullptr && *classLength > 0) className[0] = 0;
    if (classLength != nullptr) *classLength = 0;
    if (lastWriteTime != nullptr) *lastWriteTime = {};
    return result;
}

LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, DWORD* valueNameLength, DWORD*, DWORD* type,
                   BYTE* data, DWORD* dataSize) {
    State& state = Registry();
    std::lock_guard lock(state.mutex);
    auto open = Resolve(state, key);
    if (!open) return Result(ERROR_INVALID_HANDLE);
    if (open->predefined) Refresh(state);
    auto record = state.memory.find(open->folded);
    // A key known only through its subkeys has no record and lists no values.
    if (record == state.memory.end() || index >= record->second.values.size()) {
        return Result(ERROR_NO_MORE_ITEMS);
    }
    const RegistryValue& value = std::next(record->second.values.begin(), index)->second;
    LONG result = CopyName(value.name, valueName, valueNameLength);
    // With a short name buffer nothing else is filled in. Once the name fits, a short data buffer
    // still leaves name and type set.
    if (result != Result(ERROR_SUCCESS)) return result;
    if (type != nullptr) *type = value.type;
    return CopyData(value.data, data, dataSize);
}

LONG RegFlushKey(HKEY key) {
    State& state = Registry();
    std::lock_guard lock(state.mutex);
    auto open = Resolve(state, key);
    if (!open) return Result(ERROR_INVALID_HANDLE);
    // Saves whatever is pending for the key, also when it was written through another handle. With
    // nothing pending the file is not touched.
    Save(state, {open->folded});
    if (!open->predefined) state.handles[reinterpret_cast<std::uintptr_t>(key)].wrote = false;
    return Result(ERROR_SUCCESS);
}

LONG RegCloseKey(HKEY key) {
    State& state = Registry();
    std::lock_guard lock(state.mutex);
    auto open = Resolve(state, key);
    if (!open) return Result(ERROR_INVALID_HANDLE);
    if (open->predefined) return Result(ERROR_SUCCESS);
    // The entry goes before the save, so the handle is closed whatever the save does; `open` is a
    // copy and still has the flag and the name. Changes are kept per key, so this also saves what
    // other handles to it wrote.
    state.handles.erase(reinterpret_cast<std::uintptr_t>(key));
    if (open->wrote) Save(state, {open->folded});
    return Result(ERROR_SUCCESS);
}

void ResetRegistryForTests() {
    State& state = Registry();
    std::lock_guard lock(state.mutex);
    // With an empty name the next Refresh takes the device folder's file as new and reads it.
    state.file.clear();
    state.loaded = false;
    state.stamp = {};
    state.disk.clear();
    state.memory.clear();
    state.pending.clear();
    state.handles.clear();
    state.damageReported = state.saveFailureReported = state.readFailureReported = false;
}
