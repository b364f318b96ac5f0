// The Windows registry functions the plugin and its tests call, for platforms
// that have no registry. Names, signatures and return codes are the Windows ones,
// so the same plugin source builds against either this library or advapi32.
#pragma once

#ifdef _WIN32
#error "On Windows use <windows.h>: the real registry is used there"
#endif

#include <stdint.h>

// The library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t LONG;
typedef uint32_t DWORD;
typedef unsigned char BYTE;
typedef DWORD REGSAM;
typedef struct RegistryKeyHandle* HKEY;
typedef HKEY* PHKEY;
typedef DWORD* LPDWORD;
typedef BYTE* LPBYTE;

#define HKEY_CURRENT_USER ((HKEY)(uintptr_t)0x80000001u)

#define ERROR_SUCCESS 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_OUTOFMEMORY 14
#define ERROR_INVALID_PARAMETER 87
#define ERROR_BAD_PATHNAME 161
#define ERROR_MORE_DATA 234
#define ERROR_KEY_DELETED 1018

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7
#define REG_QWORD 11

#define REG_OPTION_NON_VOLATILE 0
#define REG_CREATED_NEW_KEY 1
#define REG_OPENED_EXISTING_KEY 2

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define DELETE 0x00010000
#define READ_CONTROL 0x00020000
#define KEY_READ (READ_CONTROL | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY)
#define KEY_WRITE (READ_CONTROL | KEY_SET_VALUE | KEY_CREATE_SUB_KEY)
#define KEY_ALL_ACCESS 0x000F003F

LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, char* keyClass, DWORD options,
                     REGSAM access, void* security, PHKEY result, LPDWORD disposition);
LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM access, PHKEY result);
LONG RegQueryValueExA(HKEY key, const char* valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD dataSize);
LONG RegSetValueExA(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataSize);
LONG RegCloseKey(HKEY key);
LONG RegDeleteValueA(HKEY key, const char* valueName);
LONG RegDeleteTreeA(HKEY key, const char* subKey);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
