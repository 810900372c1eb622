// The options property sheet: pages "Contact", "Mail" and "Country Code" over the settings record.
#pragma once

// Runs the sheet modally over ContactList and saves the settings when it closes with OK; a second request
// while it is open only brings it forward.
void ShowOptionsSheet();
