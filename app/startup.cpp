// Jvk's start: filled in as start-up is built.
#include "app/startup.h"

int WinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    return 0;
}
