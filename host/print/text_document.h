// A text file printed in a face (a TrueType face unless the user names
// another), 10 points, with margins of a centimetre inside the printable
// area.
#pragma once

#include <string>
#include <vector>

#include "host/print/gdi_guards.h"
#include "host/print/print_document.h"
#include "host/print/text_layout.h"

namespace qvhost {

class TextDocument : public PrintDocument {
 public:
  TextDocument(std::u16string name, std::u16string text, std::u16string face = kTextFace)
      : name_(std::move(name)), text_(std::move(text)), face_(std::move(face)) {}

  std::u16string Name() const override { return name_; }
  int Paginate(HDC dc) override;
  bool DrawPage(HDC dc, int page) const override;

  const std::vector<TextPage>& Pages() const { return pages_; }

 private:
  std::u16string name_;
  std::u16string text_;
  std::u16string face_;
  GdiObject<HFONT> font_;
  POINT origin_{};
  LONG line_height_ = 0;
  std::vector<TextPage> pages_;
};

}  // namespace qvhost
