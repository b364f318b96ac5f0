#include <windows.h>

// The DLL's entry point, linked in place of the C run-time's start-up: the
// library has nothing to set up or release on any notification.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
