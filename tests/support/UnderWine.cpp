#include "UnderWine.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace kelvo::test {

bool underWine() {
#ifdef Q_OS_WIN
    // Wine's ntdll exports its version; Windows' never does.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

}  // namespace kelvo::test
