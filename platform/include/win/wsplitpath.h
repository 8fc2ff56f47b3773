// The C runtime's split of a path into drive, folder, name and extension.
#pragma once

#include "types.h"

#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256

// "C:\Forms\a.frm" gives "C:", "\Forms\", "a" and ".frm"; the folder keeps
// its last separator ("\" or "/"), the extension its dot. Each part goes to
// its buffer of `*_size` characters with a NUL (a null buffer with size 0 is
// skipped). 0 on success; EINVAL (22) for a null path or a null buffer with
// a size, ERANGE (34) when a part does not fit: then every buffer is empty.
int _wsplitpath_s(const WCHAR* path, WCHAR* drive, size_t drive_size, WCHAR* dir, size_t dir_size, WCHAR* fname,
                  size_t fname_size, WCHAR* ext, size_t ext_size);
