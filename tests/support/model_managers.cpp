/*
 * Prepares descriptions, DEVMODE buffers and stored values, and binds device model managers to
 * them. For a text description, WithStorageClass first adds the statements the stores need,
 * CompileDescriptionText writes the result to the machine root and compiles it, and BindManager
 * then starts the manager. StoredValues works on the same private part as that manager, so each
 * sees what the other wrote. The constructors depend on the order in which the members are
 * declared, because the machine must exist before a description can be loaded from it.
 */
#include "support/model_managers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "framework/description/cdxd_singleton.h"
#include "framework/description/compile_description.h"
#include "framework/description/dxd_tree.h"
#include "framework/devmode/stores/preservation.h"
#include "framework/devmode/stores/private_devmode_part.h"

namespace qvtest {

namespace {

// Dropping the carriage return as well lets text with CRLF line ends match the same keywords and
// braces.
std::string Trimmed(const std::string& line) {
  const size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The value of the block's own statement with the keyword ("*InputType:"),
// none when the block has none; `block` holds the lines inside the braces.
std::optional<std::string> OwnStatement(const std::vector<std::string>& block, const std::string& keyword) {
  // Counts only braces that stand alone on their line. A statement inside a nested block, such as
  // an option's, is at depth 1 or more and is passed over.
  int depth = 0;
  for (const std::string& line : block) {
    const std::string statement = Trimmed(line);
    if (statement == "{") ++depth;
    if (statement == "}") --depth;
    if (depth == 0 && statement.rfind(keyword, 0) == 0) return Trimmed(statement.substr(keyword.size()));
  }
  return std::nullopt;
}

// The statements a feature block needs for the stores to hold its value.
std::vector<std::string> StorageStatements(const std::vector<std::string>& block, const std::string& storageClass) {
  // A feature with its own storage class, or one that only acts, gets no additions at all.
  if (OwnStatement(block, "*OEMDataType:") || OwnStatement(block, "*Action:")) return {};
  std::vector<std::string> statements{"*OEMDataType: " + storageClass};
  // Empty stands for a missing statement, so a feature given PickOne here matches neither of the
  // two type cases at the end.
  const std::string input = OwnStatement(block, "*InputType:").value_or("");
  if (input.empty()) statements.push_back("*InputType: PickOne");
  // A value starts as the default option, so a feature without one would
  // have no value; a text starts empty.
  if (!OwnStatement(block, "*DefaultOption:") && !OwnStatement(block, "*Option:"))
    statements.push_back("*DefaultOption: \"\"");
  if (OwnStatement(block, "*DataType:")) return statements;
  if (input == "Text") statements.push_back("*DataType: STR(128)");
  if (input == "Integer") statements.push_back("*DataType: LONG");
  return statements;
}

}  // namespace

// Copies the text line by line and adds statements just after a feature's opening brace. Only a
// "*Feature:" at the very start of a line counts, with its brace alone on the next line; an
// indented feature is copied unchanged.
std::string WithStorageClass(const std::string& text, const std::string& storageClass) {
  const std::vector<std::string> lines = LinesOf(text);
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    out += lines[i] + "\n";
    if (lines[i].rfind("*Feature:", 0) != 0 || i + 1 >= lines.size() || Trimmed(lines[i + 1]) != "{") continue;
    // The block runs to the brace at the start of a line that closes it.
    size_t end = i + 2;
    while (end < lines.size() && lines[end].rfind("}", 0) != 0) ++end;
    const std::vector<std::string> block(lines.begin() + static_cast<long>(i) + 2,
                                         lines.begin() + static_cast<long>(std::min(end, lines.size())));
    // Writes the opening brace and steps past it; the outer loop then copies the body after the
    // added statements.
    out += lines[++i] + "\n";
    for (const std::string& statement : StorageStatements(block, storageClass)) out += "    " + statement + "\n";
  }
  return out;
}

void BindManager(Qvpf::CDeviceModelMgr& manager, HANDLE printer, DEVMODEW& devmode, BYTE* part,
                 IPrintCoreHelperUni* uni, Qvpf::CDeviceDescription_PlugIn* description) {
  devmode.dmSize = sizeof devmode;
  manager.SetPrinter(printer);
  manager.SetPublicDevmode(&devmode);
  manager.SetPrivateDevmode(part);
  manager.SetCoreHelperUni(uni);
  manager.SetDescription(description);
  // Initialize comes last, when everything it may need is bound. EXPECT lets the test run on after
  // a failure.
  EXPECT_EQ(manager.Initialize(true, 0, 0), S_OK);
}

// The file is written by its POSIX path and read back as C:\desc\text.dxd, so root must be the
// machine root in force. The name is fixed: a second call on the same root replaces the first
// text.
std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> CompileDescriptionText(const TempMachineRoot& root,
                                                                            const std::string& text) {
  std::filesystem::create_directories(root.c_drive("desc"));
  // The stream is a temporary, so the file is closed at the end of this statement, before the tree
  // reads it.
  std::ofstream(root.c_drive("desc/text.dxd"), std::ios::binary | std::ios::trunc) << text;
  const Qvpf::CDxdTree tree(u"C:\\desc\\text.dxd");
  auto description = std::make_unique<Qvpf::CDeviceDescription_PlugIn_bin>(Qvpf::CompileDescription(tree));
  description->SetFolderFromPath(u"C:\\desc\\text.dxd");
  return description;
}

// The first four bytes record the size of the whole part, header included; the rest starts as
// zeros.
PrivatePart::PrivatePart() : bytes_(Qvpf::kPrivateDevmodeHeaderSize + Qvpf::CPreservation::kMaxValueArea) {
  const auto size = static_cast<DWORD>(bytes_.size());
  std::memcpy(bytes_.data(), &size, sizeof size);
}

void PrivatePart::ClearValues() { std::fill(bytes_.begin() + Qvpf::kPrivateDevmodeHeaderSize, bytes_.end(), BYTE{0}); }

namespace {

constexpr WORD kPostScriptCorePart = 120;
// The two-byte length ends at 116, within the 120 bytes of the core part.
constexpr WORD kPostScriptCoreLengthAt = 114;
constexpr DWORD kJobPartSize = 8192;

}  // namespace

// The public part comes first, then the core part, then the private part. Under the PostScript
// core dmDriverExtra is 120 + 8192 = 8312; otherwise the core part is empty and it is 8192. The
// buffer gets its full size before any pointer into it is taken, since a later resize could move
// it.
JobDevmode::JobDevmode(bool postscript) {
  const WORD core = postscript ? kPostScriptCorePart : 0;
  bytes_.resize(sizeof(DEVMODEW) + core + kJobPartSize);
  DEVMODEW* devmode = get();
  devmode->dmSize = sizeof(DEVMODEW);
  devmode->dmDriverExtra = static_cast<WORD>(core + kJobPartSize);
  BYTE* extra = bytes_.data() + sizeof(DEVMODEW);
  if (postscript) std::memcpy(extra + kPostScriptCoreLengthAt, &core, sizeof core);
  Qvpf::StampPrivateDevmodePart(extra + core, kJobPartSize, kJobPartSize, Qvpf::PrivateDevmodeStamp::kFull);
}

StoredValues::StoredValues(Qvpf::CDeviceDescription_PlugIn* description, HANDLE printer, PrivatePart& part)
    : part_(part), settings_(description, printer, part.data()) {
  EXPECT_EQ(settings_.GetBindError(), "");
}

// A null DEVMODE with size 0 addresses the private part given to the constructor; otherwise the
// value goes into the DEVMODE passed in.
void StoredValues::Write(DEVMODEW* devmode, DWORD size, const std::string& feature, const std::string& value) {
  EXPECT_EQ(settings_.SetValueText(devmode, size, feature.c_str(), value.c_str()), S_OK) << feature << "=" << value;
}

std::string StoredValues::Read(const DEVMODEW* devmode, DWORD size, const std::string& feature) {
  LPCSTR text = nullptr;
  // A failure and a null text both read as "(none)", while a stored empty text comes back as "".
  if (FAILED(settings_.GetValueText(devmode, size, feature.c_str(), &text)) || !text) return "(none)";
  return text;
}

void StoredValues::Set(const std::string& feature, const std::string& value) { Write(nullptr, 0, feature, value); }

// Values are written in the order of the feature names, as the map sorts them, not in the order
// the test lists them.
void StoredValues::Set(const std::map<std::string, std::string>& values) {
  for (const auto& [feature, value] : values) Set(feature, value);
}

// Clears the bound private part only; a job's DEVMODE keeps its values.
void StoredValues::Assign(const std::map<std::string, std::string>& values) {
  part_.ClearValues();
  Set(values);
}

std::string StoredValues::Get(const std::string& feature) { return Read(nullptr, 0, feature); }

void StoredValues::Set(JobDevmode& devmode, const std::string& feature, const std::string& value) {
  Write(devmode.get(), devmode.size(), feature, value);
}

std::string StoredValues::Get(JobDevmode& devmode, const std::string& feature) {
  return Read(devmode.get(), devmode.size(), feature);
}

// The machine is a member declared before the description, so its root is in place when the text
// is written and compiled. The manager is bound in the body, once every member exists.
TextModelManager::TextModelManager(const std::string& text)
    : description_(CompileDescriptionText(machine_.root(), WithStorageClass(text))),
      values_(description_.get(), machine_.printer(), part_) {
  BindManager(manager_, machine_.printer(), devmode_, part_.data(), uni_.get(), description_.get());
}

SampleModelManager::SampleModelManager()
    : description_(Qvpf::CDXDSingleton::GetInstance()->LoadDescription(machine_.printer())) {
  // The part's header records its size; the stores place no value past it.
  const DWORD size = kPrivatePartSize;
  // The array starts zeroed, so the size must be written before the manager is bound to the part.
  std::memcpy(part_, &size, sizeof size);
  BindManager(manager_, machine_.printer(), devmode_, part_, uni_.get(), description_.get());
}

}  // namespace qvtest
