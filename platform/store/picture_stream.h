// The stream over a contact's picture that IItem::OpenProperty hands out.
//
// It works on its own copy of the picture's bytes; Commit gives the copy to the item (which writes it to
// the store in one transaction), Revert returns to the last committed bytes. A stream opened for reading
// refuses Write, SetSize and Commit of changes. Pictures are limited to kMaxPictureBytes.
//
// A stream opened for reading over the stored picture also answers IPictureRenditions: the imaging
// service finds and keeps the picture's description and thumbnails in the store (picture_renditions.h).
// It reads the picture only when it is first read (its size comes from the store): from the same state of
// the store, or not at all (STG_E_REVERTED) when something was committed since it was opened.
#pragma once

#include <optional>
#include <vector>

#include "platform/com/com.h"
#include "platform/store/picture_renditions.h"

class ContactItem;

inline constexpr std::size_t kMaxPictureBytes = 32u * 1024u * 1024u;

// Holds a reference to the item for as long as the stream lives; the caller receives one reference.
// `readIn`: the bytes are the stored picture, read in that generation, and the stream is not writable.
IStream* CreatePictureStream(ContactItem* item, std::vector<BYTE> bytes, bool writable,
                             std::optional<StoreGeneration> readIn = std::nullopt);
// For reading the item's stored picture of `size` bytes, as the store stood in `readIn`.
IStream* CreateStoredPictureStream(ContactItem* item, std::uint64_t size, StoreGeneration readIn);
