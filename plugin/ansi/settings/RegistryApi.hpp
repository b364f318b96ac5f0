// The registry: advapi32 on Windows, the project's own library elsewhere.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include "Registry.h"
#endif
