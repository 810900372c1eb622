// A shared object the library tests load as a device library.
#include "platform/services/library.h"

extern "C" int TestAdd(int a, int b) {
    return a + b;
}
extern "C" const char* TestName() {
    return "test library";
}

extern "C" const LibraryOrdinal JvkExportOrdinals[] = {{1, "TestAdd"}, {2, "TestName"}, {0, nullptr}};
