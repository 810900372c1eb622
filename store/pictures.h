// Contact pictures: a contact's own picture from the store and the default picture from the ICON_PATH
// file, each decoded straight to the picture box's size and kept as a ready bitmap, and storing a file
// the user picks as a contact's picture.
//
// The picture box is a square of 34 x ScaleFactor pixels. Rendered bitmaps are sections of the scaled
// size with the screen's depth (16 at least), painted white first so transparent parts show white.
#pragma once

#include <cstddef>

#include "platform/base/types.h"
#include "platform/com/com.h"
#include "platform/imaging/imaging.h"
#include "platform/store/pocket_outlook.h"

// The default picture scaled into the box, and a memory context holding it; both null when there is none.
extern HBITMAP DefaultPicture;
extern HDC DefaultPictureDC;
extern INT DefaultPictureWidth;
extern INT DefaultPictureHeight;

// 34 x ScaleFactor.
INT PictureBoxSide();

struct FittedSize {
    INT Width;
    INT Height;
};
// Keeps the aspect ratio and fills the box in one dimension, enlarging small images too.
FittedSize FitIntoBox(INT boxWidth, INT boxHeight, INT imageWidth, INT imageHeight);

// The image drawn over `background` into a new section of its own size; null on any failure.
HBITMAP RenderImage(IImage* image, COLORREF background);

// Releases the record's picture and sets its sizes to the box side.
void ResetPicture(UINT position);
// ResetPicture for every record in use; at exit.
void ReleaseAllPictures();

// Loads the record's picture through the caller's open connection. S_OK with no picture when the contact
// has none (or an empty one); a failure when the item or its picture cannot be opened or decoded.
HRESULT LoadRecordPicture(IPOutlookApp2* app, UINT position);

// (Re)loads the default picture from Settings.ICON_PATH; none when the setting is empty or the file is
// not a picture.
void LoadDefaultPicture();
// Releases the default picture and its context.
void ReleaseDefaultPicture();

// Lets the user pick a picture file in the shell's open-file dialog. True with the path in `destination`
// when a file was picked and its path fits `capacity` (terminator included); otherwise false and
// `destination` is left as it was.
bool ChoosePictureFile(WCHAR* destination, std::size_t capacity);

// Stores a picked file as the chosen contact's (SelectedTab, SelectedPosition) picture and reloads the
// record's picture from the store.
void SetContactPicture();

// The largest picture file stored: what the device's store keeps for one contact.
inline constexpr DWORD LargestPictureFile = 32u * 1024u * 1024u;

// Copies the whole file into `stream` (set to the file's size first when `truncate`), then commits it.
// E_INVALIDARG when the file cannot be opened, E_OUTOFMEMORY when it is too large to hold.
HRESULT CopyFileToStream(const WCHAR* path, IStream* stream, bool truncate);
