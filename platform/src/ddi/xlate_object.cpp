// An XLATEOBJ.
#include "ddi/xlate_object.h"

#include <algorithm>
#include <atomic>

namespace qvplat::ddi {

// Turns colour values of one format into another and describes the translation in the public
// XLATEOBJ fields. The constructor picks one of three ways: a table for an indexed source, a
// trivial pass for equal formats, or a conversion of each colour. Translate follows the flag set
// there.
XlateObject::XlateObject(ColorFormat source, ColorFormat dest)
    : XLATEOBJ{}, source_(std::move(source)), dest_(std::move(dest)) {
  static std::atomic<ULONG> uniq{0};
  // Counting before use makes the first number 1, and the atomic keeps objects made on different
  // threads from sharing one.
  iUniq = ++uniq;
  iSrcType = static_cast<USHORT>(source_.mode);
  iDstType = static_cast<USHORT>(dest_.mode);
  if (source_.mode == PAL_INDEXED) {
    for (ULONG color : source_.colors) table_.push_back(dest_.FromColor(color));
    flXlate = XO_TABLE;
    cEntries = static_cast<ULONG>(table_.size());
    // Taken once the table is complete, since adding entries could move it.
    pulXlate = table_.data();
  } else if (source_ == dest_) {
    flXlate = XO_TRIVIAL;
  }
}

ULONG XlateObject::Translate(ULONG color) const {
  // An index past the end of the table gives 0.
  if (flXlate & XO_TABLE) return color < table_.size() ? table_[color] : 0;
  if (flXlate & XO_TRIVIAL) return color;
  return dest_.FromColor(source_.ToColor(color));
}

ULONG XlateObject::GetPalette(ULONG which, ULONG count, ULONG* out) const {
  const ColorFormat& format = which == XO_SRCPALETTE ? source_ : dest_;
  if (which != XO_SRCPALETTE && which != XO_DESTPALETTE) return 0;
  // With no buffer the call only reports the number of colours, so a caller can size one first.
  if (!out) return static_cast<ULONG>(format.colors.size());
  const ULONG copied = std::min<ULONG>(count, static_cast<ULONG>(format.colors.size()));
  std::copy_n(format.colors.begin(), copied, out);
  return copied;
}

}  // namespace qvplat::ddi

using qvplat::ddi::XlateObject;

// Without a translation object the colour passes unchanged, as the engine
// hands a null XLATEOBJ for identical formats.
ULONG XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor) {
  XlateObject* xlate = XlateObject::Find(pxlo);
  return xlate ? xlate->Translate(iColor) : iColor;
}

ULONG XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal) {
  XlateObject* xlate = XlateObject::Find(pxlo);
  return xlate ? xlate->GetPalette(iPal, cPal, pPal) : 0;
}
