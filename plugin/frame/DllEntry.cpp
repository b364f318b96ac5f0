#include <windows.h>

// The library has nothing to set up or release on any notification.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
