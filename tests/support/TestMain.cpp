#include <gmock/gmock.h>

#include <windows.h>

int main(int argc, char** argv) {
    // A crashing test must end the process, not wait on Wine's crash dialog.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
