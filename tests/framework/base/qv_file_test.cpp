/*
 * Checks a file class and the free functions that ask for a file's size, existence and extension.
 * The fixture prepares and inspects files with standard streams, while the code under test opens
 * the same files by their Windows paths, so each side checks the other. The tests cover what each
 * open mode does to an existing or missing file, how reads, writes and queries share one file
 * position, and what an object answers when no file is open. The extension cases are plain text
 * comparisons and need no machine root.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <win/windows.h>

#include "framework/base/file_query.h"
#include "framework/base/qv_file.h"
#include "support/machine_root.h"

namespace {

using Qvpf::CQvFile;

// Files live in C:\Windows\Temp of a fresh machine root.
class QvFileTest : public ::testing::Test {
 protected:
  // WindowsPath and PosixPath must name the same folder: "a.bin" is C:\Windows\Temp\a.bin to the
  // code under test and Windows/Temp/a.bin below the root's C drive to the streams.
  static std::u16string WindowsPath(const std::u16string& name) { return u"C:\\Windows\\Temp\\" + name; }

  std::string PosixPath(const std::string& name) const { return root_.c_drive("Windows/Temp/" + name); }

  // The stream is a temporary that closes at the end of the statement, so the bytes are in the
  // file before a test opens it. Binary mode keeps them unchanged.
  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(PosixPath(name), std::ios::binary) << bytes;
  }

  // A missing file gives the empty string, just as an empty one does. A test that needs to know
  // the file is there must ask in another way.
  std::string Get(const std::string& name) const {
    std::ifstream in(PosixPath(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  qvtest::TempMachineRoot root_;
};

TEST_F(QvFileTest, WriteModeEmptiesAnExistingFile) {
  Put("a.bin", "old contents");
  CQvFile file;
  ASSERT_TRUE(file.Open(WindowsPath(u"a.bin"), CQvFile::kModeWrite));
  // The new text is shorter on purpose: written over the 12 old bytes without emptying the file,
  // it would leave "new contents".
  EXPECT_EQ(file.Write("new", 3), 3u);
  file.Close();
  EXPECT_EQ(Get("a.bin"), "new");
}

TEST_F(QvFileTest, WriteModeCreatesTheFile) {
  CQvFile file;
  ASSERT_TRUE(file.Open(WindowsPath(u"fresh.bin"), CQvFile::kModeWrite));
  file.Close();
  EXPECT_EQ(Get("fresh.bin"), "");
  WIN32_FIND_DATAW found{};
  // Get answered "" and would do so for a missing file too, so this is the check that the file was
  // created.
  EXPECT_TRUE(Qvpf::FileExists(WindowsPath(u"fresh.bin"), found));
}

TEST_F(QvFileTest, OpeningASecondFileClosesTheFirst) {
  CQvFile file;
  ASSERT_TRUE(file.Open(WindowsPath(u"first.bin"), CQvFile::kModeWrite));
  EXPECT_EQ(file.Write("1", 1), 1u);
  // There is no Close before this second Open on the same object; Open itself has to finish the
  // first file.
  ASSERT_TRUE(file.Open(WindowsPath(u"second.bin"), CQvFile::kModeWrite));
  EXPECT_EQ(file.Write("22", 2), 2u);
  // The first file is complete and no longer open for writing: a reader that
  // shares reading only may open it.
  EXPECT_EQ(Get("first.bin"), "1");
  CQvFile other;
  EXPECT_TRUE(other.Open(WindowsPath(u"first.bin"), CQvFile::kModeRead));
  EXPECT_EQ(other.ReadByte(), '1');
  file.Close();
  EXPECT_EQ(Get("second.bin"), "22");
}

TEST_F(QvFileTest, OtherModesOpenAnExistingFileForReading) {
  Put("r.bin", "keep");
  // Besides the named read mode, two other values are tried. Each must open for reading only: the
  // write gives 0 and the four bytes stay as they were.
  for (DWORD mode : {CQvFile::kModeRead, DWORD{2}, DWORD{0xffffffff}}) {
    SCOPED_TRACE(mode);
    CQvFile file;
    ASSERT_TRUE(file.Open(WindowsPath(u"r.bin"), mode));
    EXPECT_EQ(file.Write("x", 1), 0u);
    EXPECT_EQ(file.GetSize(), 4u);
  }
  EXPECT_EQ(Get("r.bin"), "keep");
}

TEST_F(QvFileTest, AFailedOpenLeavesNoFileOpen) {
  Put("open.bin", "abc");
  CQvFile file;
  ASSERT_TRUE(file.Open(WindowsPath(u"open.bin"), CQvFile::kModeRead));
  EXPECT_FALSE(file.Open(WindowsPath(u"missing.bin"), CQvFile::kModeRead));
  // Write mode creates a missing file but not a missing folder.
  EXPECT_FALSE(file.Open(WindowsPath(u"no-such-folder\\x.bin"), CQvFile::kModeWrite));
  // The failed opens closed the file that was open before.
  char byte = 0;
  EXPECT_EQ(file.ReadByte(), -1);
  EXPECT_EQ(file.Read(&byte, 1), 0u);
  EXPECT_EQ(file.Write("x", 1), 0u);
  EXPECT_TRUE(file.IsEndOfFile());
  EXPECT_EQ(file.GetSize(), 0u);
}

TEST_F(QvFileTest, NeverOpenedFileAnswersLikeAClosedOne) {
  CQvFile file;
  char byte = 0;
  EXPECT_EQ(file.ReadByte(), -1);
  EXPECT_EQ(file.Read(&byte, 1), 0u);
  EXPECT_EQ(file.Write("x", 1), 0u);
  EXPECT_TRUE(file.IsEndOfFile());
  EXPECT_EQ(file.GetSize(), 0u);
  // Close is allowed on an object that never opened a file.
  file.Close();
}

TEST_F(QvFileTest, ReadByteGivesUnsignedBytesThenMinusOne) {
  // The length is passed because the text starts with a NUL; without it the string would be empty.
  Put("bytes.bin", std::string("\x00\x7f\x80\xff", 4));
  CQvFile file;
  ASSERT_TRUE(file.Open(WindowsPath(u"bytes.bin"), CQvFile::kModeRead));
  EXPECT_EQ(file.ReadByte(), 0);
  EXPECT_EQ(file.ReadByte(), 127);
  // Bytes from 0x80 up show whether the value is widened as unsigned. As a signed char 0x80 would
  // be -128, and 0xff would be -1, the same as the end of the file.
  EXPECT_EQ(file.ReadByte(), 128);
  EXPECT_EQ(file.ReadByte(), 255);
  EXPECT_EQ(file.ReadByte(), -1);
  // The end answer is repeatable: a further read at the end gives -1 again.
  EXPECT_EQ(file.ReadByte(), -1);
}

TEST_F(QvFileTest, ReadAnswersTheBytesRead) {
  Put("five.bin", "12345");
  CQvFile file;
  ASSERT_TRUE(file.Open(WindowsPath(u"five.bin"), CQvFile::kModeRead));
  char buffer[8] = {};
  EXPECT_EQ(file.Read(buffer, 3), 3u);
  EXPECT_EQ(std::string(buffer, 3), "123");
  // Eight bytes are asked for but 5 - 3 = 2 are left. A short read answers what it got and is no
  // failure; the next one, at the end, answers 0.
  EXPECT_EQ(file.Read(buffer, 8), 2u);
  EXPECT_EQ(std::string(buffer, 2), "45");
  EXPECT_EQ(file.Read(buffer, 8), 0u);
}

TEST_F(QvFileTest, IsEndOfFileOnAnEmptyFile) {
  Put("empty.bin", "");
  CQvFile file;
  ASSERT_TRUE(file.Open(WindowsPath(u"empty.bin"), CQvFile::kModeRead));
  EXPECT_TRUE(file.IsEndOfFile());
  EXPECT_EQ(file.GetSize(), 0u);
}

TEST_F(QvFileTest, IsEndOfFileKeepsThePosition) {
  Put("abc.bin", "abc");
  CQvFile file;
  ASSERT_TRUE(file.Open(WindowsPath(u"abc.bin"), CQvFile::kModeRead));
  // The query is made before every read. If it used up a byte to find the end, the next ReadByte
  // would skip a letter. It turns true right after the last byte is read, without a failed read
  // first.
  EXPECT_FALSE(file.IsEndOfFile());
  EXPECT_EQ(file.ReadByte(), 'a');
  EXPECT_FALSE(file.IsEndOfFile());
  EXPECT_EQ(file.ReadByte(), 'b');
  EXPECT_FALSE(file.IsEndOfFile());
  EXPECT_EQ(file.ReadByte(), 'c');
  EXPECT_TRUE(file.IsEndOfFile());
  EXPECT_EQ(file.ReadByte(), -1);
}

TEST_F(QvFileTest, GetSizeKeepsThePosition) {
  Put("size.bin", "0123456789");
  CQvFile file;
  ASSERT_TRUE(file.Open(WindowsPath(u"size.bin"), CQvFile::kModeRead));
  EXPECT_EQ(file.ReadByte(), '0');
  EXPECT_EQ(file.GetSize(), 10u);
  // '1' shows that GetSize left the position after the first byte; a position moved to the start
  // or the end would give '0' or -1.
  EXPECT_EQ(file.ReadByte(), '1');
}

TEST_F(QvFileTest, GetSizeOfAFileBeingWritten) {
  CQvFile file;
  ASSERT_TRUE(file.Open(WindowsPath(u"grow.bin"), CQvFile::kModeWrite));
  EXPECT_EQ(file.Write("abcd", 4), 4u);
  // Bytes written so far count at once, before the file is closed.
  EXPECT_EQ(file.GetSize(), 4u);
  EXPECT_TRUE(file.IsEndOfFile());
  // The two queries above must leave the position at 4. If one had moved it to the start, "ef"
  // would replace "ab" and the size would stay 4.
  EXPECT_EQ(file.Write("ef", 2), 2u);
  EXPECT_EQ(file.GetSize(), 6u);
}

TEST_F(QvFileTest, TheDestructorClosesTheFile) {
  {
    CQvFile file;
    ASSERT_TRUE(file.Open(WindowsPath(u"closed.bin"), CQvFile::kModeWrite));
    EXPECT_EQ(file.Write("done", 4), 4u);
  }
  EXPECT_EQ(Get("closed.bin"), "done");
}

// A derived file class sees its own overrides through the base operations.
TEST_F(QvFileTest, ReadByteGoesThroughTheVirtualRead) {
  // Counts the calls and passes them on to the base. One ReadByte must add exactly one, which also
  // shows that Open does not read through the override.
  struct CountingFile : CQvFile {
    DWORD Read(void* buffer, DWORD count) override {
      ++reads;
      return CQvFile::Read(buffer, count);
    }
    int reads = 0;
  };
  Put("v.bin", "z");
  CountingFile file;
  ASSERT_TRUE(file.Open(WindowsPath(u"v.bin"), CQvFile::kModeRead));
  EXPECT_EQ(file.ReadByte(), 'z');
  EXPECT_EQ(file.reads, 1);
}

TEST_F(QvFileTest, GetFileSizeByName) {
  Put("seven.bin", "1234567");
  EXPECT_EQ(Qvpf::GetFileSizeByName(WindowsPath(u"seven.bin")), 7u);
  EXPECT_EQ(Qvpf::GetFileSizeByName(WindowsPath(u"SEVEN.BIN")), 7u);
  // The name may be a pattern. The root is fresh, so seven.bin is the one file it can match.
  EXPECT_EQ(Qvpf::GetFileSizeByName(WindowsPath(u"*.bin")), 7u);
  // Zero is also the size of an empty file, so the answer alone does not tell whether the file
  // exists.
  EXPECT_EQ(Qvpf::GetFileSizeByName(WindowsPath(u"missing.bin")), 0u);
}

TEST_F(QvFileTest, FileExistsFillsTheFindData) {
  Put("found.dat", "xy");
  WIN32_FIND_DATAW found{};
  ASSERT_TRUE(Qvpf::FileExists(WindowsPath(u"f*.dat"), found));
  // The find data holds the name of the file found, not the pattern asked for.
  EXPECT_EQ(std::u16string(found.cFileName), u"found.dat");
  EXPECT_EQ(found.nFileSizeLow, 2u);
  EXPECT_FALSE(Qvpf::FileExists(WindowsPath(u"g*.dat"), found));
  EXPECT_FALSE(Qvpf::FileExists(WindowsPath(u"missing.dat"), found));
}

struct ExtensionCase {
  std::u16string path;
  std::u16string extension;
  bool matches;
};

TEST(HasFileExtension, ComparesTheTextFromTheLastDot) {
  // The dot is part of the extension, so "cfg" does not match. Text without a dot matches nothing,
  // not even an empty extension. In "C:\dir.d\file" the text from the last dot is ".d\file", so
  // ".d" fails. '[' and '{' differ by 0x20, as 'A' and 'a' do, and so catch a fold that flips that
  // bit without checking for a letter.
  const ExtensionCase cases[] = {
      {u"C:\\drivers\\x.cfg", u".cfg", true},
      {u"C:\\drivers\\x.cfg", u".CFG", true},
      {u"C:\\drivers\\X.CfG", u".cFg", true},
      {u"a.cfg.bak", u".cfg", false},
      {u"a.cfg.bak", u".bak", true},
      {u"a.cfg", u"cfg", false},
      {u"a.cfgx", u".cfg", false},
      {u"a.cf", u".cfg", false},
      {u"noext", u".cfg", false},
      {u"", u"", false},
      {u"C:\\dir.d\\file", u".d", false},
      {u"a.", u".", true},
      // Only A-Z fold; other letters compare exactly.
      {u"a.\u00c9", u".\u00e9", false},
      {u"a.\u00e9", u".\u00e9", true},
      {u"a.[", u".{", false},
  };
  for (const ExtensionCase& c : cases) {
    SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
    EXPECT_EQ(Qvpf::HasFileExtension(c.path, c.extension), c.matches);
  }
}

}  // namespace
