// `qvhost describe`.
#include "host/machine/describe.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <win/windows.h>

#include "framework/base/driver_info.h"
#include "framework/base/handles.h"
#include "framework/base/text_convert.h"
#include "framework/description/cdxd_singleton.h"
#include "framework/description/compile_description.h"
#include "framework/description/compiled_image.h"
#include "framework/description/description_cache_file.h"
#include "framework/description/device_description_plugin_bin.h"
#include "framework/description/dxd_file_info.h"
#include "framework/description/dxd_tree.h"
#include "host/machine/machine_paths.h"
#include "host/machine/sample_printer.h"

namespace qvhost {

namespace {

// Prints a compiled device description as an indented tree, then a "source:" line telling whether
// it came from a cache file or was parsed. The arguments choose one of two paths: a printer is
// opened and its description taken from the process-wide holder, while named files are merged into
// one tree and compiled here without looking at any cache. Both paths end in WriteCompiledTree.
// The exit code is 0 on success, 1 when a description cannot be had and 2 for bad arguments.
constexpr char kDescribeUsage[] = "usage: qvhost --root <machine-root> describe [--printer <name>] [<file>...]\n";

struct DescribeRequest {
  std::u16string printer = kSamplePrinterName;
  // Tells an explicit --printer from the default name above, so that files alone do not count as
  // naming both.
  bool printer_given = false;
  std::vector<std::string> files;
};

bool ParseDescribeArguments(const std::vector<std::string>& arguments, DescribeRequest& request, std::ostream& err) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A trailing --printer has no value, fails this test and is reported below as an incomplete
    // option. Otherwise the next argument is taken as the name whatever it looks like, and a
    // repeated option overwrites the earlier name.
    if (argument == "--printer" && i + 1 < arguments.size()) {
      request.printer = Qvpf::Utf8ToWide(arguments[++i]);
      request.printer_given = true;
    } else if (argument.starts_with("--")) {
      err << "qvhost: describe: unknown or incomplete option " << argument << "\n";
      return false;
    } else {
      request.files.push_back(argument);
    }
  }
  if (request.printer_given && !request.files.empty()) {
    err << "qvhost: describe: name a printer or description files, not both\n";
    return false;
  }
  return true;
}

constexpr std::pair<char, std::string_view> kEscapes[] = {{'\n', "\\n"}, {'\r', "\\r"}, {'\t', "\\t"}};

// Keeps a value on one output line: a line feed becomes \n and byte 0x1B becomes \x1B. Bytes from
// 0x80 up pass through, so UTF-8 text stays readable.
void WriteEscaped(std::ostream& out, std::string_view text) {
  for (const char c : text) {
    const auto* escape = std::find_if(std::begin(kEscapes), std::end(kEscapes), [c](auto& e) { return e.first == c; });
    // Where char is signed, a byte such as 0xC3 would be negative and pass for a control character
    // in the test below.
    const auto byte = static_cast<unsigned char>(c);
    if (escape != std::end(kEscapes)) {
      out << escape->second;
    } else if (byte < 0x20 || byte == 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out << hex;
    } else {
      out << c;
    }
  }
}

// Whether a cache location holds a valid image written for the identity of
// the current sources: the description holder then takes it instead of
// parsing, as it tries the locations in the same order.
bool HasCurrentCache(const Qvpf::CDxdFileInfo& files, DWORD identity, std::u16string& path) {
  for (DWORD location = 0; location < files.GetCacheLocationCount(); ++location) {
    path = files.GetCacheFilePath(location);
    if (path.empty()) continue;
    const std::unique_ptr<Qvpf::CompiledImage> image = Qvpf::LoadCompiledDescription(path);
    // A valid image with another identity was written for other sources, so the search goes on. On
    // true, path is left naming the matching file.
    if (image->IsValid() && image->GetHeader().identity == identity) return true;
  }
  return false;
}

int DescribePrinter(const std::u16string& printer_name, std::ostream& out, std::ostream& err) {
  const Qvpf::UniquePrinter printer = Qvpf::OpenUniquePrinter(printer_name.c_str());
  if (!printer) {
    err << "qvhost: describe: the printer " << Qvpf::WideToUtf8(printer_name) << " does not open: error "
        << GetLastError() << "\n";
    return 1;
  }
  Qvpf::CDXDSingleton* holder = Qvpf::CDXDSingleton::GetInstance();
  const Qvpf::CDxdFileInfo files(printer.get());
  const DWORD identity = holder->ComputeSourceIdentity(files, Qvpf::FindDriverDependentFile(printer.get(), u".cfg"));
  std::u16string cache_path;
  // Asked before GetDescription, so the answer tells how the caches stood before the holder was
  // used.
  const bool from_cache = HasCurrentCache(files, identity, cache_path);
  // The holder's description is the image over which every query runs.
  const auto* description = dynamic_cast<Qvpf::CDeviceDescription_PlugIn_bin*>(holder->GetDescription(printer.get()));
  if (!description) {
    err << "qvhost: describe: the description is not a compiled image\n";
    return 1;
  }
  WriteCompiledTree(description->GetImage(), out);
  out << "source: " << (from_cache ? "cache " + Qvpf::WideToUtf8(cache_path) : std::string("parsed")) << "\n";
  return 0;
}

// Makes the path absolute and folds dots by text alone, without following links: from /w, "a/../b"
// becomes /w/b. If that fails, the path is converted as given.
std::u16string WindowsPathOf(const std::string& posix_path) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(posix_path, ec);
  return HostPathToWindows(ec ? posix_path : absolute.lexically_normal().string());
}

// Needs at least one file. The first starts the tree and the others are merged in command-line
// order.
int DescribeFiles(const std::vector<std::string>& files, std::ostream& out) {
  Qvpf::CDxdTree tree(WindowsPathOf(files.front()));
  for (size_t i = 1; i < files.size(); ++i) tree.MergeFile(WindowsPathOf(files[i]));
  WriteCompiledTree(*Qvpf::CompileDescription(tree), out);
  out << "source: parsed\n";
  return 0;
}

}  // namespace

void WriteCompiledTree(const Qvpf::CompiledImage& image, std::ostream& out) {
  if (image.GetNodeCount() == 0) return;
  // The lists being written, innermost last: each one's next entry and depth.
  // A validated image's blocks never loop, so the walk ends; it keeps its own
  // stack because a cache file may nest blocks deeper than a call stack goes.
  std::vector<std::pair<DWORD, size_t>> lists{{1, 0}};
  while (!lists.empty()) {
    // Copied, not referenced, because emplace_back below may move the vector's elements.
    const auto [index, depth] = lists.back();
    const Qvpf::CompiledNodeEntry& node = image.GetNode(index);
    if (node.keyword == 0) {
      lists.pop_back();
      continue;
    }
    // Advanced before the child list is pushed, so the walk resumes at the next sibling. If entry
    // 1 has child 5, the stack becomes {2,0},{5,1}: entries from 5 on print two spaces in until a
    // zero keyword ends them, then entry 2 follows.
    lists.back().first = index + 1;
    out << std::string(2 * depth, ' ') << image.GetText(node.keyword);
    if (const std::string_view value = image.GetText(node.value); !value.empty()) {
      out << ' ';
      WriteEscaped(out, value);
    }
    out << '\n';
    if (node.child != 0) lists.emplace_back(node.child, depth + 1);
  }
}

int Describe(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  DescribeRequest request;
  if (!ParseDescribeArguments(arguments, request, err)) {
    err << kDescribeUsage;
    return 2;
  }
  try {
    return request.files.empty() ? DescribePrinter(request.printer, out, err) : DescribeFiles(request.files, out);
  } catch (const std::exception& error) {
    // Description errors arrive as std::invalid_argument carrying their message.
    err << "qvhost: describe: " << error.what() << "\n";
    return 1;
  }
}

}  // namespace qvhost
