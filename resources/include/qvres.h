/* Constants of the resource scripts, for the resource compiler's
 * preprocessor: only #define lines, as the compiler reads nothing else. */
#ifndef QVRES_H
#define QVRES_H

/* Version resources */
#define VS_VERSION_INFO 1
#define VS_FFI_FILEFLAGSMASK 0x0000003FL
#define VOS_NT_WINDOWS32 0x00040004L
#define VFT_DLL 0x00000002L
#define VFT2_UNKNOWN 0x00000000L

/* Languages */
#define LANG_ENGLISH 0x09
#define SUBLANG_ENGLISH_US 0x01

/* Dialog items */
#define IDOK 1
#define IDCANCEL 2

/* Window and dialog styles */
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_VSCROLL 0x00200000L
#define WS_SYSMENU 0x00080000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_CONTROL 0x0400L

/* Control styles */
#define ES_PASSWORD 0x0020L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NUMBER 0x2000L
#define ES_READONLY 0x0800L
#define CBS_DROPDOWN 0x0002L
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_OWNERDRAWFIXED 0x0010L
#define CBS_HASSTRINGS 0x0200L
#define LBS_NOTIFY 0x0001L
#define LBS_OWNERDRAWFIXED 0x0010L
#define LBS_HASSTRINGS 0x0040L
#define SS_BITMAP 0x000EL
#define SS_NOTIFY 0x0100L
#define TBS_AUTOTICKS 0x0001
#define UDS_SETBUDDYINT 0x0002
#define UDS_ALIGNRIGHT 0x0004
#define UDS_AUTOBUDDY 0x0010
#define UDS_ARROWKEYS 0x0020
/* Saved settings: the editable name box scrolls its text */
#define CBS_AUTOHSCROLL 0x0040L

// The graphics page's image-type list and the density dialog's hidden
// cell items.
#define WS_VISIBLE 0x10000000L
#define WS_BORDER 0x00800000L
#define LBS_NOTIFY 0x0001L
#define LBS_OWNERDRAWFIXED 0x0010L
#define LBS_HASSTRINGS 0x0040L
// The graphics page's print-position summary.
#define ES_MULTILINE 0x0004L
#define ES_READONLY 0x0800L

/* The custom paper forms dialog and the margins editor. */
#define SS_OWNERDRAW 0x000DL
#define LVS_REPORT 0x0001
#define LVS_SINGLESEL 0x0004
#define LVS_SHOWSELALWAYS 0x0008

/* The About dialog's separator under the logo. */
#define SS_ETCHEDHORZ 0x0010L
/* The paper/output page's summary buttons show the summary picture. */
#define BS_ICON 0x00000040L

/* The saved-settings editor's tree. */
#define TVS_HASBUTTONS 0x0001
#define TVS_HASLINES 0x0002
#define TVS_LINESATROOT 0x0004

#endif
