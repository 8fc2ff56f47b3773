// A command line split into arguments by Windows' quoting rules.
#include <cstring>
#include <string>
#include <vector>

#include <win/libloaderapi.h>
#include <win/shellapi.h>
#include <win/winbase.h>

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The program's name: quotes only delimit it, backslashes are plain.
const char16_t* ReadFirst(const char16_t* p, std::u16string& arg) {
  // A quoted name ends at its closing quote, or at the end of the line if there is none. Text
  // right after the closing quote, even without a blank, starts the next argument.
  if (*p == u'"') {
    for (++p; *p && *p != u'"'; ++p) arg.push_back(*p);
    return *p ? p + 1 : p;
  }
  for (; *p && !IsBlank(*p); ++p) arg.push_back(*p);
  return p;
}

const char16_t* ReadLater(const char16_t* p, std::u16string& arg) {
  bool quoted = false;
  while (*p && (quoted || !IsBlank(*p))) {
    size_t backslashes = 0;
    while (p[backslashes] == u'\\') ++backslashes;
    // Backslashes that no quote follows stand for themselves and are copied as a run; with no
    // backslash, *p is an ordinary unit, copied alone.
    if (p[backslashes] != u'"') {
      arg.append(backslashes ? backslashes : 1, *p);
      p += backslashes ? backslashes : 1;
      continue;
    }
    // Before a quote, two backslashes make one, and an odd one left over makes the quote literal:
    // a\\"b c" gives a\b c, while a\"b gives a"b.
    arg.append(backslashes / 2, u'\\');
    p += backslashes + 1;
    if (backslashes % 2) {
      arg.push_back(u'"');
    } else if (quoted && *p == u'"') {
      // Two quotes inside a quoted part write one quote and also end that part, so a blank after
      // them ends the argument.
      arg.push_back(u'"');
      quoted = false;
      ++p;
    } else {
      quoted = !quoted;
    }
  }
  return p;
}

std::vector<std::u16string> Split(const char16_t* p) {
  std::vector<std::u16string> args(1);
  p = ReadFirst(p, args.front());
  for (;;) {
    while (IsBlank(*p)) ++p;
    if (!*p) return args;
    p = ReadLater(p, args.emplace_back());
  }
}

std::vector<std::u16string> ProgramOnly() {
  WCHAR path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return {path};
}

}  // namespace

LPWSTR* CommandLineToArgvW(LPCWSTR command_line, int* count) {
  if (!count) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::vector<std::u16string> args = command_line && *command_line ? Split(command_line) : ProgramOnly();
  const size_t table_bytes = (args.size() + 1) * sizeof(LPWSTR);
  size_t bytes = table_bytes;
  for (const auto& arg : args) bytes += (arg.size() + 1) * sizeof(WCHAR);
  // The pointer table and the texts share one block, so one LocalFree releases them all. The table
  // comes first to keep its pointers aligned.
  auto* block = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, bytes));
  if (!block) return nullptr;
  auto* table = reinterpret_cast<LPWSTR*>(block);
  auto* text = reinterpret_cast<LPWSTR>(block + table_bytes);
  for (size_t i = 0; i < args.size(); ++i) {
    table[i] = text;
    std::memcpy(text, args[i].c_str(), (args[i].size() + 1) * sizeof(WCHAR));
    text += args[i].size() + 1;
  }
  table[args.size()] = nullptr;
  *count = static_cast<int>(args.size());
  return table;
}
