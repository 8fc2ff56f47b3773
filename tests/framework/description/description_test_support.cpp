/*
 * Writes description files into a machine root of their own and renders trees and images as one
 * line of text. A file has two names, a C:\desc path for the code under test and a host path for
 * the standard streams, and both lead to the same bytes. The two dump functions walk different
 * structures but print one format, so a tree can be compared directly with the image compiled from
 * it.
 */
#include "description_test_support.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace qvtest {

namespace {

// Widens byte by byte, so the text must be plain ASCII.
std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// The head carries no statement, so printing starts behind it and an empty block gives "{}"; a
// null child means no block at all. Recurses once per nesting level.
void DumpList(const Qvpf::CParseNode* head, std::string& out) {
  for (const Qvpf::CParseNode* node = head->GetNext(); node; node = node->GetNext()) {
    out += "[" + node->GetKeyword() + "|" + node->GetValue() + "]";
    if (!node->GetChild()) continue;
    out += "{";
    DumpList(node->GetChild(), out);
    out += "}";
  }
}

// A list is a run of neighbouring entries closed by one with keyword 0. Nothing checks the range
// here, so the image must be valid.
void DumpImageList(const Qvpf::CompiledImage& image, DWORD first, std::string& out) {
  for (DWORD i = first; image.GetNode(i).keyword != 0; ++i) {
    const Qvpf::CompiledNodeEntry& node = image.GetNode(i);
    out += std::string("[") + image.GetText(node.keyword) + "|" + image.GetText(node.value) + "]";
    if (node.child == 0) continue;
    out += "{";
    DumpImageList(image, node.child, out);
    out += "}";
  }
}

}  // namespace

std::u16string DescriptionFixture(const std::string& name) {
  std::string path = std::string(QV_TEST_FIXTURES) + "/description/" + name;
  // The compiled-in host path becomes a Windows one: /src/a.dxd turns into Z:\src\a.dxd.
  for (char& c : path)
    if (c == '/') c = '\\';
  return u"Z:" + Widen(path);
}

DescriptionFiles::DescriptionFiles() { std::filesystem::create_directories(m_Root.c_drive("desc")); }

std::u16string DescriptionFiles::Write(const std::string& name, const std::string& bytes) const {
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // path is returned.
  std::ofstream(PosixPathOf(name), std::ios::binary | std::ios::trunc) << bytes;
  return PathOf(name);
}

std::u16string DescriptionFiles::Write(const std::string& name, const std::vector<BYTE>& bytes) const {
  return Write(name, std::string(bytes.begin(), bytes.end()));
}

std::u16string DescriptionFiles::PathOf(const std::string& name) const { return u"C:\\desc\\" + Widen(name); }

std::string DescriptionFiles::PosixPathOf(const std::string& name) const { return m_Root.c_drive("desc/" + name); }

std::vector<BYTE> DescriptionFiles::Read(const std::string& name) const {
  std::ifstream in(PosixPathOf(name), std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string DumpTree(const Qvpf::CDxdTree& tree) {
  std::string out;
  DumpList(tree.GetRoot(), out);
  return out;
}

std::string DumpImage(const Qvpf::CompiledImage& image) {
  std::string out;
  // Entry 0 holds the entry count in its child field, so the statements start at entry 1. An
  // invalid image renders as an empty string.
  if (image.IsValid()) DumpImageList(image, 1, out);
  return out;
}

std::string ParseText(const std::string& text) {
  const DescriptionFiles files;
  return DumpTree(Qvpf::CDxdTree(files.Write("text.dxd", text)));
}

}  // namespace qvtest
