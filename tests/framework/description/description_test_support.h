// Shared helpers of the description tests: description files written into a
// fresh machine root, fixture paths, and one-line renderings of a parsed
// tree and of a compiled image so that both can be compared with a literal.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/description/compiled_image.h"
#include "framework/description/dxd_tree.h"
#include "support/machine_root.h"

namespace qvtest {

// The Windows path (on Z:) of a file of tests/fixtures/description.
std::u16string DescriptionFixture(const std::string& name);

// Description files written into a machine root of their own, as C:\desc\<name>.
class DescriptionFiles {
 public:
  DescriptionFiles();
  std::u16string Write(const std::string& name, const std::string& bytes) const;
  std::u16string Write(const std::string& name, const std::vector<BYTE>& bytes) const;
  std::u16string PathOf(const std::string& name) const;
  std::string PosixPathOf(const std::string& name) const;
  std::vector<BYTE> Read(const std::string& name) const;

 private:
  TempMachineRoot m_Root;
};

// "[keyword|value]" for each statement in list order; a statement's block
// follows it as "{...}" (an empty block as "{}").
std::string DumpTree(const Qvpf::CDxdTree& tree);
std::string DumpImage(const Qvpf::CompiledImage& image);

// Parses one text file holding `text` and renders its tree.
std::string ParseText(const std::string& text);

}  // namespace qvtest
