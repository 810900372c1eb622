// Mail through the user's own mailer (MAIL_PATH), its parameters made from the MAIL_PARAM template.
#include <iterator>

#include "contact/communication.h"
#include "contact/contact_screen.h"
#include "contact/launch.h"
#include "contact/mail_template.h"
#include "platform/controls/messagebox.h"
#include "settings/settings.h"
#include "store/contact_tables.h"

void SendMailByMailer() {
    const int row = SelectedActionRow();
    if (row < 0 || ActionList.Entries[row].Kind != KindMail) return;
    if (Settings.MAIL_PATH[0] == 0) {
        MessageBoxW(nullptr, u"Please check 'Mail' Option!", u"Jvk", MB_OK);
        return;
    }
    // An address that would have to be cut is not sent: the mail would go to someone else.
    WCHAR parameters[ParameterCapacity];
    if (BuildMailerParameters(Settings.MAIL_PARAM, ActionList.Entries[row].Text, parameters,
                              std::size(parameters))) {
        LaunchProgram(Settings.MAIL_PATH, parameters);
    }
    FinishAction();
}
