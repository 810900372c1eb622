// The device's contact editor: a modal full-screen form with a label and an edit box for each text
// property of a contact, which the contact store's Edit runs (platform/store/contact_editor.h).
#pragma once

#include "platform/base/types.h"
#include "platform/store/contact_editor.h"

// S_OK after the user saved (the fields hold the edits), S_FALSE after cancel (the fields are untouched),
// E_FAIL when the form could not be made.
HRESULT RunContactEditorForm(HWND parent, ContactFields& fields);
