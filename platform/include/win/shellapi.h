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

// ShellExecuteW's answers of 32 and below.
#define SE_ERR_FNF 2
#define SE_ERR_NOASSOC 31

// Opens a file or an address with the program the desktop associates with
// it. Only the verb "open" (or none) has one: the desktop's opener
// (xdg-open), started with the file as its only argument and never through
// a shell, so no text of the file can become a command. A file that is a
// program of this machine (an absolute path to a file that may be run)
// runs itself instead, with the parameters split into its arguments by
// the command-line rules of CommandLineToArgvW, again without a shell; the
// call waits until it ends. Answers a value above 32 when the program
// started (a program: ended with exit code 0), SE_ERR_FNF for a null or
// empty file and SE_ERR_NOASSOC for another verb or an opener that does
// not start. Folder and show command are not used.
HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        INT show_command);
