/*
 * Hands the Windows GUI start to runProcess and returns its exit code.
 */
#include "app/ProcessEntry.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    return runProcess(instance);
}
