// Code pages: conversion between multi-byte text and UTF-16, and the facts
// of a code page (ANSI and OEM page of the machine, DBCS lead bytes).
//
// Known pages: UTF-8 (65001), the ANSI pages 1250-1258, the DBCS pages 932,
// 936, 949 and 950, and 437, 20127 (US-ASCII) and 28591 (ISO 8859-1). CP_ACP
// and CP_THREAD_ACP name the machine's ANSI page, CP_OEMCP its OEM page
// (both settable through win/testing.h). Any other page is refused with
// ERROR_INVALID_PARAMETER.
//
// Without the error flags, ill-formed input is not an error: bad UTF-8 and
// lone surrogates become U+FFFD, bytes a legacy page does not define become
// "?" (U+30FB in page 932), and characters a legacy page cannot hold become
// the default character. Legacy pages map as glibc's iconv tables do, which
// hold no best-fit mappings beyond a few one-way ones (U+00A5 to 0x5C in 932);
// WC_NO_BEST_FIT_CHARS is accepted and changes nothing.
#pragma once

#include "types.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008

#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_NO_BEST_FIT_CHARS 0x00000400

#define MAX_LEADBYTES 12
#define MAX_DEFAULTCHAR 2

struct CPINFO {
  UINT MaxCharSize;
  BYTE DefaultChar[MAX_DEFAULTCHAR];
  BYTE LeadByte[MAX_LEADBYTES];  // pairs of first and last lead byte, ended by a pair of zeros
};
using LPCPINFO = CPINFO*;
static_assert(sizeof(CPINFO) == 20);

// Both converters take the source length in units (-1: NUL-terminated, the
// NUL converted and counted) and answer the number of units written, or with
// an output size of 0 the number needed. 0 means failure, with the reason in
// GetLastError: ERROR_INVALID_PARAMETER, ERROR_INVALID_FLAGS,
// ERROR_INSUFFICIENT_BUFFER or ERROR_NO_UNICODE_TRANSLATION (with
// MB_ERR_INVALID_CHARS / WC_ERR_INVALID_CHARS).
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte, LPWSTR lpWideCharStr,
                        int cchWideChar);
// lpDefaultChar (one character of the page; "?" when null) replaces what the
// page cannot hold and *lpUsedDefaultChar tells whether that happened; both
// must be null for CP_UTF8.
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
                        int cbMultiByte, LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar);

UINT GetACP();
UINT GetOEMCP();
BOOL GetCPInfo(UINT CodePage, LPCPINFO lpCPInfo);
// Lead bytes of the machine's ANSI page, or of the given page.
BOOL IsDBCSLeadByte(BYTE TestChar);
BOOL IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar);

// ---- Locale information ---------------------------------------------------

#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800

#define LOCALE_NOUSEROVERRIDE 0x80000000
#define LOCALE_RETURN_NUMBER 0x20000000

#define LOCALE_ILANGUAGE 0x00000001
#define LOCALE_ICOUNTRY 0x00000005
#define LOCALE_IMEASURE 0x0000000D
#define LOCALE_IDATE 0x00000021
#define LOCALE_SDECIMAL 0x0000000E
#define LOCALE_STHOUSAND 0x0000000F
#define LOCALE_IDEFAULTANSICODEPAGE 0x00001004
#define LOCALE_IPAPERSIZE 0x0000100A
#define LOCALE_SISO639LANGNAME 0x00000059
#define LOCALE_SISO3166CTRYNAME 0x0000005A
#define LOCALE_SNAME 0x0000005C

// One field of a locale: the user or system default (the locale of
// win/testing.h) or a locale id of the layer's table (en-US, en-GB, en-CA,
// de-DE, fr-FR, it-IT, es-ES, nl-NL, ja-JP, ko-KR, zh-CN, zh-TW). Answers the
// characters written with the NUL, or with a size of 0 the number needed.
// LOCALE_RETURN_NUMBER with a numeric field (ILANGUAGE, ICOUNTRY, IMEASURE,
// IDEFAULTANSICODEPAGE, IPAPERSIZE: 1 letter, 9 A4, IDATE: 0 month/day/year, 1 day/month/year, 2 year/month/day) writes
// the value as a DWORD into the buffer and answers 2. 0 on failure: ERROR_INVALID_PARAMETER (unknown locale, null
// buffer with a size), ERROR_INVALID_FLAGS (unknown field, a number asked of
// a text field) or ERROR_INSUFFICIENT_BUFFER.
int GetLocaleInfoW(LCID Locale, DWORD LCType, LPWSTR lpLCData, int cchData);

// Dates and times in a locale's own way (the table of GetLocaleInfoW; a
// locale outside it is refused with ERROR_INVALID_PARAMETER). A null time
// takes the local time now. Without a picture: the short (DATE_SHORTDATE)
// or long (DATE_LONGDATE) date, or the time with seconds (TIME_NOSECONDS
// leaves them out). A picture holds d, dd, ddd, dddd, M, MM, MMM, MMMM, y,
// yy, yyyy (dates) or h, hh, H, HH, m, mm, s, ss, t, tt (times), text in
// single quotes and other characters as they stand. Answers as
// GetLocaleInfoW: the units written with the NUL, or the number needed.
#define DATE_SHORTDATE 0x00000001
#define DATE_LONGDATE 0x00000002
#define TIME_NOSECONDS 0x00000002
int GetDateFormatW(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCWSTR lpFormat, LPWSTR lpDateStr,
                   int cchDate);
int GetTimeFormatW(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpTime, LPCWSTR lpFormat, LPWSTR lpTimeStr,
                   int cchTime);

#define MUI_LANGUAGE_ID 0x4
#define MUI_LANGUAGE_NAME 0x8

// The user's interface language (that of the locale of win/testing.h) as a
// list of one: its name ("en-US") or, with MUI_LANGUAGE_ID, its id as four
// hexadecimal digits, each ended by a NUL and the list by a second NUL.
// *buffer_size is the buffer's size in characters; a null buffer asks for
// the size. FALSE with ERROR_INSUFFICIENT_BUFFER when the list does not fit.
BOOL GetUserPreferredUILanguages(DWORD flags, ULONG* language_count, WCHAR* languages, ULONG* buffer_size);
