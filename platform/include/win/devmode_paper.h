// The paper fields of the public DEVMODE: the bits of dmFields that say
// which of them the DEVMODE holds, and the paper number of a size given by
// length and width.
#pragma once

#include "types.h"

#define DM_PAPERSIZE 0x00000002u
#define DM_PAPERLENGTH 0x00000004u
#define DM_PAPERWIDTH 0x00000008u
#define DM_FORMNAME 0x00010000u

// dmPaperSize of a size given by dmPaperLength and dmPaperWidth.
#define DMPAPER_USER 256
