// The thread's last error.
#include "platform/base/types.h"

namespace {
// One copy per thread, so threads never overwrite each other's error.
thread_local DWORD lastError = ERROR_SUCCESS;
}

DWORD GetLastError() {
    return lastError;
}
void SetLastError(DWORD error) {
    lastError = error;
}
