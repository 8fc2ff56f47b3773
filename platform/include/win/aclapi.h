// The owner and access list of a named file or folder.
#pragma once

#include "securitybaseapi.h"

enum SE_OBJECT_TYPE { SE_UNKNOWN_OBJECT_TYPE = 0, SE_FILE_OBJECT = 1 };

// Files and folders only (SE_FILE_OBJECT), a link followed to its target.
// The owner is the file's POSIX owner; the access list holds one allowed ACE
// for the owner, one for the file's group and one for Everyone, each with
// the rights its permission bits give (FILE_GENERIC_READ, _WRITE, _EXECUTE)
// and left out when they give none. With OWNER_SECURITY_INFORMATION,
// GROUP_SECURITY_INFORMATION or DACL_SECURITY_INFORMATION asked, *owner,
// *group and *dacl point into one self-relative descriptor given in
// *descriptor, freed with LocalFree; `descriptor` may not be null. Answers
// the Windows error (ERROR_SUCCESS when done), not the last error.
DWORD GetNamedSecurityInfoW(LPCWSTR object_name, SE_OBJECT_TYPE object_type, SECURITY_INFORMATION information,
                            PSID* owner, PSID* group, PACL* dacl, PACL* sacl, PSECURITY_DESCRIPTOR* descriptor);
