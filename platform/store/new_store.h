// A new store file made whole under a name of its own beside its place and then linked into it.
//
// Nobody ever meets half a store, and a power loss leaves either none or all of it, so its making needs no
// journal of SQLite's: one sync of the file and one of its folder instead of the eight that a journaled
// schema and the switch to write-ahead logging cost.
#pragma once

#include <string>

// Writes `schemaSql` into a new file, switched to write-ahead logging, and links it in at `path`. False
// when anything fails or another program has made the store meanwhile: the store is then opened (or made)
// in place as it stands, and nothing of the attempt is left.
bool CreateStoreFile(const std::string& path, const std::string& schemaSql);
