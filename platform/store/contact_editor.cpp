// The registered contact editor.
#include "platform/store/contact_editor.h"

#include <atomic>

namespace {
// Null until a form registers; the release store pairs with the acquire load, so readers see the
// editor's prior setup.
std::atomic<ContactEditorFunction> registeredEditor{nullptr};
}

void SetContactEditor(ContactEditorFunction editor) {
    registeredEditor.store(editor, std::memory_order_release);
}
ContactEditorFunction GetContactEditor() {
    return registeredEditor.load(std::memory_order_acquire);
}
