// Text as text: each batch of glyphs goes to the printer in a font it
// holds or is sent (TrueType outlines, else the engine's bitmaps), as one
// Text operator after the character attributes, the font and the cursor.
// Attributes equal to the cached ones are not written again.
//
// Functions answering int answer 0 on success and -1 on failure, unless
// their line says otherwise.
#pragma once

#include <win/winddi.h>
#include <win/windows.h>

#include "render/pclxl/text_run.h"

namespace Qvpf {

struct DeviceFontEntry;
struct RenderContext;
struct TrueTypeInfo;

BOOL TextOutCore(SURFOBJ* surface, STROBJ* string, FONTOBJ* font, CLIPOBJ* clip, RECTL* extraRects, RECTL* opaqueRect,
                 BRUSHOBJ* foreBrush, BRUSHOBJ* opaqueBrush, POINTL* brushOrigin, MIX mix);
// `pass` 1 draws a batch of the repeat pass the second time.
BOOL ChooseTextMethod(RenderContext* context, BRUSHOBJ* foreBrush, ULONG glyphCount, GLYPHPOS* glyphPositions,
                      FONTOBJ* font, STROBJ* string, const WCHAR* characters, MIX mix, int pass);
BOOL SelectTextColor(RenderContext* context, BRUSHOBJ* foreBrush, MIX mix, int pass);
// The method of a batch; a device font's entry (from 1) in deviceFontIndex,
// the printer's own or the one substituted for a TrueType face.
int DecideTextMethod(RenderContext* context, FONTOBJ* font, STROBJ* string, BYTE* method, ULONG* deviceFontIndex);
// Maps the characters into the device font's sets; a substituted face whose
// device font lacks a character goes back to a download method.
int CheckDeviceFontCoverage(RenderContext* context, FONTOBJ* font, ULONG count, BYTE* method, WORD* characters,
                            ULONG deviceFontIndex);
int PrepareTextFont(RenderContext* context, FONTOBJ* font, BYTE* method, ULONG deviceFontIndex,
                    const IFIMETRICS* ifiMetrics, TextFontInfo* run, TrueTypeInfo* trueType);
int DecomposeFontTransform(float m11, float m12, float m21, float m22, TextFontInfo* run);
// Whole degrees 0-359 of the vector, truncated.
int AngleOfVector(float a, float b);
int MakeDownloadFontName(FONTOBJ* font, BYTE method, const DeviceFontEntry* device, const IFIMETRICS* ifiMetrics,
                         TextFontInfo* run);
int EmitTextRun(RenderContext* context, STROBJ* string, ULONG count, const GLYPHPOS* glyphPositions, const WORD* codes,
                const TextFontInfo& run);
// The next text writes every attribute and its font again.
void ResetTextState(RenderContext* context);

}  // namespace Qvpf
