// Starting the shell's services: its resources, the contact editor form and the soft keys' way to the
// menu bars.
#include "platform/shell/shell.h"

#include "platform/imaging/imaging.h"
#include "platform/shell/activation.h"
#include "platform/shell/contact_editor_form.h"
#include "platform/shell/gesture.h"
#include "platform/shell/menubar.h"
#include "platform/shell/shell_internal.h"
#include "platform/window/input.h"

void StartShell() {
    shell::RegisterShellResources();
    SHInitExtraControls();
    // The picture picker draws its thumbnails through the imaging service.
    RegisterImagingClasses();
    SetContactEditor(RunContactEditorForm);
    SetSoftKeyRouter(RouteSoftKey);
}
