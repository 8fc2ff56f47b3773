// Security identifiers, access-control lists, security descriptors and the
// process's token. Every Windows user of the machine root is the one account
// this process runs as: the current user is the POSIX effective user, and a
// file's owner is its POSIX owner, named by the SID S-1-22-1-<uid> (a group
// by S-1-22-2-<gid>); anyone else is Everyone (S-1-1-0). The structures keep
// their Windows layouts, as callers build and walk them byte by byte.
#pragma once

#include "types.h"
#include "winnt.h"

// ---- Security identifiers -------------------------------------------------

#define SID_REVISION 1
#define SID_MAX_SUB_AUTHORITIES 15

struct SID_IDENTIFIER_AUTHORITY {
  BYTE Value[6];
};

struct SID {
  BYTE Revision;
  BYTE SubAuthorityCount;
  SID_IDENTIFIER_AUTHORITY IdentifierAuthority;
  DWORD SubAuthority[1];  // SubAuthorityCount of them
};
using PSID = void*;
static_assert(sizeof(SID_IDENTIFIER_AUTHORITY) == 6);
static_assert(sizeof(SID) == 12);

BOOL IsValidSid(PSID sid);
// 0 for an invalid SID.
DWORD GetLengthSid(PSID sid);
// FALSE with ERROR_SUCCESS for two valid SIDs that differ.
BOOL EqualSid(PSID sid1, PSID sid2);

// ---- Access-control lists -------------------------------------------------

#define ACL_REVISION 2
#define ACCESS_ALLOWED_ACE_TYPE 0
#define ACCESS_DENIED_ACE_TYPE 1

#define FILE_READ_DATA 0x0001u
#define FILE_WRITE_DATA 0x0002u
#define FILE_EXECUTE 0x0020u
#define FILE_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0x1FFu)
#define FILE_GENERIC_READ 0x00120089u
#define FILE_GENERIC_WRITE 0x00120116u
#define FILE_GENERIC_EXECUTE 0x001200A0u

struct ACL {
  BYTE AclRevision;
  BYTE Sbz1;
  WORD AclSize;  // the header and its ACEs, in bytes
  WORD AceCount;
  WORD Sbz2;
};
using PACL = ACL*;

struct ACE_HEADER {
  BYTE AceType;
  BYTE AceFlags;
  WORD AceSize;
};

// The SID starts at SidStart and runs on past the structure.
struct ACCESS_ALLOWED_ACE {
  ACE_HEADER Header;
  ACCESS_MASK Mask;
  DWORD SidStart;
};
static_assert(sizeof(ACL) == 8);
static_assert(sizeof(ACE_HEADER) == 4);
static_assert(sizeof(ACCESS_ALLOWED_ACE) == 12);

// An empty list of `size` bytes; FALSE with ERROR_INSUFFICIENT_BUFFER when
// even the header does not fit, ERROR_INVALID_PARAMETER for another revision.
BOOL InitializeAcl(PACL acl, DWORD size, DWORD revision);
// Appends an ACE granting `mask` to `sid`; FALSE with
// ERROR_ALLOTTED_SPACE_EXCEEDED when the list's size leaves no room.
BOOL AddAccessAllowedAce(PACL acl, DWORD revision, DWORD mask, PSID sid);
// The ACE at `index` (0-based); FALSE with ERROR_INVALID_PARAMETER past the end.
BOOL GetAce(PACL acl, DWORD index, LPVOID* ace);

// ---- Security descriptors -------------------------------------------------

#define SECURITY_DESCRIPTOR_REVISION 1

using SECURITY_DESCRIPTOR_CONTROL = WORD;
#define SE_OWNER_DEFAULTED 0x0001
#define SE_DACL_PRESENT 0x0004
#define SE_DACL_DEFAULTED 0x0008
#define SE_SELF_RELATIVE 0x8000

// The absolute form, which InitializeSecurityDescriptor makes.
struct SECURITY_DESCRIPTOR {
  BYTE Revision;
  BYTE Sbz1;
  SECURITY_DESCRIPTOR_CONTROL Control;
  PSID Owner;
  PSID Group;
  PACL Sacl;
  PACL Dacl;
};
// The self-relative form: one block, the parts at offsets from its start (0: none).
struct SECURITY_DESCRIPTOR_RELATIVE {
  BYTE Revision;
  BYTE Sbz1;
  SECURITY_DESCRIPTOR_CONTROL Control;
  DWORD Owner;
  DWORD Group;
  DWORD Sacl;
  DWORD Dacl;
};
using PSECURITY_DESCRIPTOR = void*;
#define SECURITY_DESCRIPTOR_MIN_LENGTH sizeof(SECURITY_DESCRIPTOR)
static_assert(sizeof(SECURITY_DESCRIPTOR) == 40);
static_assert(sizeof(SECURITY_DESCRIPTOR_RELATIVE) == 20);

BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD revision);
// The list is referred to, not copied: it must outlive the descriptor's use.
// A present but null list grants everyone everything.
BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, BOOL present, PACL dacl, BOOL defaulted);

using SECURITY_INFORMATION = DWORD;
#define OWNER_SECURITY_INFORMATION 0x00000001
#define GROUP_SECURITY_INFORMATION 0x00000002
#define DACL_SECURITY_INFORMATION 0x00000004

// ---- The process's token --------------------------------------------------

#define TOKEN_QUERY 0x0008

enum TOKEN_INFORMATION_CLASS { TokenUser = 1 };

struct SID_AND_ATTRIBUTES {
  PSID Sid;
  DWORD Attributes;
};
struct TOKEN_USER {
  SID_AND_ATTRIBUTES User;
};
static_assert(sizeof(SID_AND_ATTRIBUTES) == 16);
static_assert(sizeof(TOKEN_USER) == 16);

// The pseudo-handle of this process, valid without closing.
HANDLE GetCurrentProcess();
// Only this process's own token; close it with CloseHandle.
BOOL OpenProcessToken(HANDLE process, DWORD desired_access, PHANDLE token);
// TokenUser only (the SID follows the TOKEN_USER in the buffer). FALSE with
// ERROR_INSUFFICIENT_BUFFER and the size needed in *return_length when it
// does not fit.
BOOL GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS information_class, LPVOID information,
                         DWORD information_length, PDWORD return_length);
