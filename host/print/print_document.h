// Something the print command prints: the built-in test page, a text file
// or an image file, laid out for the printer's page.
#pragma once

#include <memory>
#include <string>

#include <win/wingdiapi.h>

namespace qvhost {

// The face text documents print in unless the user names one.
inline constexpr char16_t kTextFace[] = u"DejaVu Sans Mono";

class PrintDocument {
 public:
  virtual ~PrintDocument() = default;

  // The name shown for the document (its file name, or "Test page").
  virtual std::u16string Name() const = 0;
  // Lays the document out for the printable area of the DC (its pixels and
  // resolution) and answers the number of pages, at least 1.
  virtual int Paginate(HDC dc) = 0;
  // Draws one page (from 0) of the last layout; false when the DC refused a
  // drawing call or the document's file failed while it was read.
  virtual bool DrawPage(HDC dc, int page) const = 0;
  // Why the last DrawPage failed when the document's file was at fault (a
  // picture cut short); empty when the DC refused.
  virtual std::string Failure() const { return {}; }
};

// The document a file holds, told by its first bytes: a BMP or PNG image,
// else text. Null with the reason in `error` when the file cannot be read
// or its picture is not one that can be printed. Text prints in the face.
std::unique_ptr<PrintDocument> OpenPrintDocument(const std::string& path, std::string& error,
                                                 const std::u16string& textFace = kTextFace);

}  // namespace qvhost
