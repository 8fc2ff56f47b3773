// Splitting a command line into its arguments.
#pragma once

#include "types.h"

// The arguments of a command line by the Windows rules: the first runs to
// the next blank, or from a quote to the next quote with no escapes; the
// later ones take 2n backslashes and a quote as n backslashes and a quote
// that opens or closes quoting, 2n+1 backslashes and a quote as n backslashes
// and a literal quote, and "" within quotes as a literal quote that ends the
// quoting. An empty (or null) command line gives the program's path alone.
// One LocalAlloc'ed block holds the pointer array (ended by a null pointer)
// and the texts; free it with LocalFree. Null with ERROR_INVALID_PARAMETER
// for a null count.
LPWSTR* CommandLineToArgvW(LPCWSTR command_line, int* count);
