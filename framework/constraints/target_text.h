// Scanning helpers of the target language: parenthesis matching, the split
// points of a combination, list items and the numbers of a comparison; and
// the words and option-list test its targets share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Qvpf {

// Feature and option words the target language refers to.
inline constexpr char kPaperSizeFeature[] = "PaperSize";
inline constexpr char kOutputPaperSizeFeature[] = "OutputPaperSize";
inline constexpr char kSameAsPaperSizeOption[] = "SameAsPaperSize";

bool HasOption(const std::vector<std::string>& options, std::string_view option);

// An operator character directly before a decimal digit is the number's
// sign, not an operator.
bool IsSignAt(std::string_view text, size_t position);

// Scans from `start`, counting "(" and ")" as they are passed, and answers
// the first delimiter at which as many ")" as "(" (or more) were seen. The
// last character is never examined: the answer is its position when nothing
// is found, so a missing ")" counts as one at the end. With `skipSigns`, an
// operator that is a sign is no delimiter. 0 for the empty text.
size_t FindMatching(std::string_view text, size_t start, std::string_view delimiters, bool skipSigns = false);

// Whether the "(" at `open` is matched by the text's last character.
bool IsGroupAt(std::string_view text, size_t open);

// The positions of the top-level delimiters, in text order.
std::vector<size_t> FindSplitPoints(std::string_view text, std::string_view delimiters);

// "LIST(a,b)" items: after the first "(" that follows "LIST", each ending at
// the next "," or ")" (or the end); empty items are skipped, none is trimmed.
std::vector<std::string> SplitListItems(std::string_view text);

// A decimal number at the start of the text (after blanks and a sign); 0
// when there is none.
double ReadDecimal(std::string_view text);
// An integer at the start of the text; 0 when there is none.
int ReadInteger(std::string_view text);
// The text from the first character that is none of ">", "<" and "=".
std::string_view AfterComparison(std::string_view text);

// The numbers of a parenthesised list such as "(100,150)": each follows "("
// or "," and ends at the next "," or ")". Missing ones are 0.
std::vector<double> ReadNumberList(std::string_view text, size_t count);

}  // namespace Qvpf
