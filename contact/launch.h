// Starting the messaging application or the user's mailer, with parameter strings in which no text from a
// contact can become an argument of its own.
//
// The launcher splits a parameter string by the device's command-line rules (SplitCommandLine), so every
// number or address is put in with the matching quoting (platform/services/command_line.h).
#pragma once

#include <cstddef>

#include "platform/base/types.h"

// The platform's messaging application, for text messages and for "mailto:" mail.
inline constexpr const WCHAR* MessagingProgram = u"\\windows\\tmail.exe";
// Parameter strings and the texts put into them, terminator included.
inline constexpr std::size_t ParameterCapacity = 256;

// Starts `program` with the "open" verb. Nonzero when it started; 0 for an empty path, without trying.
BOOL LaunchProgram(const WCHAR* program, const WCHAR* parameters);

// -transport "SMS" -to "recipient", the recipient quoted as one argument. False, with `parameters`
// empty, when the whole string does not fit `capacity`: a cut recipient would message someone else.
bool BuildTextMessageParameters(const WCHAR* recipient, WCHAR* parameters, std::size_t capacity);
// mailto:address as one argument; quoted only when the address holds a blank or a quote. False as above.
bool BuildMailtoParameters(const WCHAR* address, WCHAR* parameters, std::size_t capacity);
