// Icons: premultiplied 32-bit pictures with their size, drawn blended over
// what is there.
#pragma once

#include <optional>

#include <win/winuser.h>

namespace qvplat::ui {

// An icon that owns `image` (a top-down 32-bit DIB section whose colours are
// premultiplied by their alpha); a shared one outlives DestroyIcon.
HICON MakeIcon(HBITMAP image, bool shared);
// The icon's size; nullopt for a handle that is no icon.
std::optional<SIZE> IconSize(HICON icon);
// The picture of a standard icon (IDI_ id) at the size, as MakeIcon takes
// it; null for an id that names none.
HBITMAP DrawStandardIcon(WORD id, int size);

}  // namespace qvplat::ui
