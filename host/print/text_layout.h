// Plain text laid out as a printer prints it: lines end at LF, CR LF or
// CR, a form feed starts a new page, tabs stop every eight columns, lines
// too long for the page wrap at their last space that fits (or inside a
// word that fits nowhere) and pages fill to their last line.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <win/types.h>

namespace qvhost {

// Whether a file's characters (read as DecodeText reads them) are text a
// person wrote: no NUL, and controls other than tab, line feed, carriage
// return and form feed at most one in fifty. A program or an archive is none.
bool IsTextDocument(std::span<const BYTE> bytes);

// A file's characters without its byte-order mark, read as a Windows
// program reads a text file: UTF-8 or UTF-16 (either byte order) by their
// mark, else UTF-8 when the whole file is well formed in it, else the
// machine's ANSI code page. Each ill-formed sequence of a marked file, and
// each control character other than tab, line feed, carriage return and form
// feed, becomes U+FFFD, so nothing of the file is dropped unseen and nothing
// reaches the printer as a control.
std::u16string DecodeText(std::span<const BYTE> bytes);

struct TextPage {
  std::vector<std::u16string> lines;
};

// The width of a run of text in the layout's font, in device units.
using TextMeasure = std::function<LONG(std::u16string_view)>;

// The pages of the text at `lines_per_page` lines of at most `line_width`
// units each (at least one line a page, one character a line). Text without
// a line gives one empty page.
std::vector<TextPage> PaginateText(std::u16string_view text, const TextMeasure& measure, LONG line_width,
                                   int lines_per_page);

}  // namespace qvhost
