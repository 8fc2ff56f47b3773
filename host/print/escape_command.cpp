// `qvhost escape`.
#include "host/print/escape_command.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

#include <win/windows.h>

#include "framework/base/handles.h"
#include "host/print/print_command.h"

namespace qvhost {

namespace {

// Turns the command line's steps into escapes and rectangles and runs them inside a print job.
// Escape sorts its arguments into those handed on to the print command and two lists of steps, the
// second begun by --each-page. PrintWithSteps runs the job and calls back into SendEscapes with
// its DC, once for the first list before the pages and again on each page for the second. A
// malformed argument ends the command before the job starts.
constexpr char kEscapeUsage[] =
    "usage: qvhost --root <machine-root> escape [--printer <name>] [--document <file>] [--output <job>] "
    "[-o FEATURE=OPTION ...] STEP ... [--each-page STEP ...]\n"
    "  STEP: CODE[:HEX][/OUTSIZE] (an escape) or fill:LEFT,TOP,RIGHT,BOTTOM (a black rectangle)\n";

// An escape, or a black rectangle drawn on the DC between escapes.
struct EscapeRequest {
  int code = 0;
  std::vector<BYTE> input;
  size_t outputSize = 0;
  // When set, the step is a rectangle and SendEscapes ignores the other fields.
  std::optional<RECT> fill;
};

// The private data escape, which an outside program may send only while it
// holds the driver's named mutexes.
constexpr int kDataEscapeCode = 4608;
constexpr const char16_t* kDataEscapeMutexes[] = {u"Local\\Mutex for UniDrv DDM IF", u"Local\\Mutex for DDM IF"};

// The output an escape answers in, when the command line does not say.
size_t DefaultOutputSize(int code) {
  struct Default {
    int code;
    size_t size;
  };
  static constexpr Default kDefaults[] = {
      {17, 4},     {20, 16},    {0x1071, 18}, {0x1074, 2}, {0x5001, 44}, {0x5003, 4}, {0x5006, 768},
      {0x5008, 4}, {0x500D, 4}, {0x5028, 12}, {0x502E, 4}, {0x5034, 4},  {0x5043, 4}, {0x5044, 4},
  };
  for (const Default& entry : kDefaults)
    if (entry.code == code) return entry.size;
  // A code not listed gets no output buffer unless the step gives /OUTSIZE.
  return 0;
}

std::optional<unsigned long> ParseNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  // Base 0 lets the prefix choose the base, so 0x1200 and 4608 are the same code. The check below
  // refuses text left over after the number, as in "17x".
  const unsigned long value = std::strtoul(text.c_str(), &end, 0);
  if (*end != '\0') return std::nullopt;
  return value;
}

std::optional<std::vector<BYTE>> ParseHex(const std::string& text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<BYTE> bytes;
  for (size_t i = 0; i < text.size(); i += 2) {
    // Both digits are checked first because stoul would throw on "g1" and take "+1" or "1g" as 1.
    // The casts keep isxdigit defined for characters that are negative as char.
    if (!std::isxdigit(static_cast<unsigned char>(text[i])) || !std::isxdigit(static_cast<unsigned char>(text[i + 1])))
      return std::nullopt;
    bytes.push_back(static_cast<BYTE>(std::stoul(text.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

// fill:LEFT,TOP,RIGHT,BOTTOM in the page's device pixels.
bool ParseFill(const std::string& text, EscapeRequest& request) {
  RECT rect{};
  char end = 0;
  // The closing %c matches only if something follows the fourth number, which makes the count 5,
  // so trailing text is refused as surely as a missing number.
  if (std::sscanf(text.c_str(), "fill:%d,%d,%d,%d%c", &rect.left, &rect.top, &rect.right, &rect.bottom, &end) != 4)
    return false;
  request.fill = rect;
  return true;
}

// CODE[:HEX][/OUTSIZE]
bool ParseEscape(const std::string& text, EscapeRequest& request) {
  if (text.starts_with("fill:")) return ParseFill(text, request);
  // Without a slash or colon, find gives npos and substr keeps the whole text. "0x1071:0a00/32"
  // splits into code 0x1071, the input bytes 0a 00 and 32 bytes of output in place of the default
  // 18.
  const size_t slash = text.find('/');
  const std::string head = text.substr(0, slash);
  const size_t colon = head.find(':');
  const auto code = ParseNumber(head.substr(0, colon));
  // The bound keeps the cast to int from changing the value.
  if (!code || *code > 0x7FFFFFFF) return false;
  request.code = static_cast<int>(*code);
  if (colon != std::string::npos) {
    auto input = ParseHex(head.substr(colon + 1));
    if (!input) return false;
    request.input = std::move(*input);
  }
  request.outputSize = DefaultOutputSize(request.code);
  if (slash != std::string::npos) {
    const auto size = ParseNumber(text.substr(slash + 1));
    // At most 1 MiB of output; /0 is allowed and sends no buffer, even for a code with a default
    // size.
    if (!size || *size > 0x100000) return false;
    request.outputSize = *size;
  }
  return true;
}

std::string Hex(const std::vector<BYTE>& bytes) {
  std::string text;
  char pair[3];
  for (BYTE byte : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", byte);
    text += pair;
  }
  return text;
}

// The output's text up to its terminator, when it is printable text.
std::optional<std::string> TerminatedText(const std::vector<BYTE>& bytes) {
  const auto end = std::find(bytes.begin(), bytes.end(), BYTE{0});
  // No text is given when the first byte is already the terminator or when there is no terminator
  // at all.
  if (end == bytes.begin() || end == bytes.end()) return std::nullopt;
  if (!std::all_of(bytes.begin(), end, [](BYTE b) { return std::isprint(b) != 0; })) return std::nullopt;
  return std::string(bytes.begin(), end);
}

bool Fill(HDC dc, const RECT& rect, std::ostream& out) {
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
  const bool filled = brush && FillRect(dc, &rect, brush) != 0;
  if (brush) DeleteObject(brush);
  out << "fill " << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom << ": "
      << (filled ? "drawn" : "refused") << "\n";
  return true;
}

bool SendEscapes(HDC dc, const std::vector<EscapeRequest>& escapes, std::ostream& out) {
  for (const EscapeRequest& request : escapes) {
    if (request.fill) {
      Fill(dc, *request.fill, out);
      continue;
    }
    // Zeroed, so bytes the driver leaves alone print as 00.
    std::vector<BYTE> output(request.outputSize, 0);
    // The data escape answers in its input block.
    std::vector<BYTE> input = request.input;
    // `input` is a fresh copy, so a step repeated on each page sends its original bytes again.
    // Empty blocks go as null with size 0.
    const int answer =
        ExtEscape(dc, request.code, static_cast<int>(input.size()),
                  reinterpret_cast<LPCSTR>(input.empty() ? nullptr : input.data()), static_cast<int>(output.size()),
                  reinterpret_cast<LPSTR>(output.empty() ? nullptr : output.data()));
    char code[16];
    std::snprintf(code, sizeof code, "0x%x", static_cast<unsigned>(request.code));
    out << "escape " << code << ": " << answer << "\n";
    // Printed before the check for empty output, since this code has no default output size and
    // its answer would otherwise be skipped.
    if (request.code == kDataEscapeCode) out << "  block: " << Hex(input) << "\n";
    if (output.empty()) continue;
    out << "  output: " << Hex(output);
    if (const auto text = TerminatedText(output)) out << " \"" << *text << "\"";
    out << "\n";
  }
  return true;
}

}  // namespace

int Escape(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  std::vector<std::string> print;
  std::vector<EscapeRequest> escapes, eachPage;
  std::vector<EscapeRequest>* list = &escapes;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool has_value = i + 1 < arguments.size();
    if ((argument == "--printer" || argument == "--output" || argument == "-o") && has_value) {
      print.push_back(argument);
      print.push_back(arguments[++i]);
    } else if (argument == "--document" && has_value) {
      // Only the path is passed on, without the option's name, unlike the options above.
      print.push_back(arguments[++i]);
    } else if (argument == "--each-page") {
      // Steps from here on go to the second list; nothing switches back to the first.
      list = &eachPage;
    } else if (EscapeRequest request; !argument.starts_with("-") && ParseEscape(argument, request)) {
      list->push_back(std::move(request));
    } else {
      err << "qvhost: escape: unknown or malformed argument " << argument << "\n" << kEscapeUsage;
      return 2;
    }
  }
  // Declared outside the condition so that the handles stay open until PrintWithSteps has
  // returned. FALSE creates the mutexes without taking ownership of them.
  std::vector<Qvpf::UniqueHandle> mutexes;
  const auto isDataEscape = [](const EscapeRequest& request) { return request.code == kDataEscapeCode; };
  if (std::any_of(escapes.begin(), escapes.end(), isDataEscape) ||
      std::any_of(eachPage.begin(), eachPage.end(), isDataEscape))
    for (const char16_t* name : kDataEscapeMutexes) mutexes.emplace_back(CreateMutexW(nullptr, FALSE, name));
  PrintSteps steps;
  steps.testPageWhenEmpty = false;
  // The callbacks hold the lists by reference, which works because both lists outlive the
  // PrintWithSteps call below.
  steps.beforePages = [&escapes](HDC dc, std::ostream& stepOut, std::ostream&) {
    return SendEscapes(dc, escapes, stepOut);
  };
  if (!eachPage.empty()) {
    steps.onEachPage = [&eachPage](HDC dc, std::ostream& stepOut, std::ostream&) {
      return SendEscapes(dc, eachPage, stepOut);
    };
  }
  return PrintWithSteps(print, steps, out, err);
}

}  // namespace qvhost
