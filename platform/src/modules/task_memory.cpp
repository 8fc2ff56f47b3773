// COM task memory.
#include <cstdlib>

#include <win/objbase.h>

// A zero size still asks for one byte, so null means failure only.
LPVOID CoTaskMemAlloc(SIZE_T size) { return std::malloc(size != 0 ? size : 1); }

void CoTaskMemFree(LPVOID block) { std::free(block); }
