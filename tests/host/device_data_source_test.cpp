// The compiler of device data sources: a source gives the very files a
// writer composed by hand gives, and a source with a fault names its line.
#include "host/devdata/device_data_source.h"

#include <gtest/gtest.h>

namespace Qvhost {
namespace {

// Compiles device data sources from text and checks the outcome in two ways. A full source must
// give the same Ddd and Cdd contents as a DeviceDataWriter filled by calls here, so those calls
// show which record each block becomes. Faulty sources must return false, give the exact message
// and leave the writer pointer null.
TEST(DeviceDataSource, CompilesToTheFilesOfAHandComposedWriter) {
  const std::string source = R"(# a comment
[header]
ident = "Ident"
version = "v:1.2.3"
level = 512
product = "Product"
field 27 = 4 5
field 28 = "A" "B"

[paper 9]
name = "A4"
sheet = 2100 x 2970
range = 900 x 1480 .. 3200 x 4800
custom = 1
printable = 2016 x 2886 at 42 42
dmpaper = 9
mediasize = 2
duplex = 1
file = cdd

[source 1]
name = @1:77
largest = 2159 x 3556
smallest = 1480 x 2100
code = 4
takes = 9
duplex = 1
language = "ignored below level 1024"
)";
  std::unique_ptr<DeviceDataWriter> compiled;
  std::string error;
  ASSERT_TRUE(CompileDeviceDataSource(source, compiled, error)) << error;

  DeviceDataWriter writer({"Ident", "v:1.2.3", 512, "Product"});
  writer.SetFieldNumbers(27, {4, 5});
  writer.SetFieldTexts(28, {"A", "B"});
  // A sheet leaves the last two numbers at 0, a range gives its smallest and then its largest
  // size, and a printable area gives its size and then its position.
  const auto pair = [](uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    return DeviceDataBytes().U16(a).U16(b).U16(c).U16(d);
  };
  // Pair records in the order the compiler first needs them.
  writer.AddRecord(17, 1, pair(2100, 2970, 0, 0));
  writer.AddRecord(17, 2, pair(900, 1480, 3200, 4800));
  writer.AddRecord(17, 3, pair(2016, 2886, 42, 42));
  // The 1, 2 and 3 are the keys of the pair records above, so the paper refers to its sizes
  // instead of holding them. The closing false goes with file = cdd; the other records leave that
  // argument out.
  writer.AddRecord(10, 9, DeviceDataBytes().Text("A4").U8(1).U16(1).U16(2).U16(3).U16(9).U16(2).U8(1).U16(0), false);
  writer.AddRecord(17, 4, pair(2159, 3556, 1480, 2100));
  DeviceDataBytes keys;
  keys.U16(9);
  // The language line leaves nothing here, since level 512 is below 1024.
  writer.AddRecord(5, 1,
                   DeviceDataBytes().ResourceRef(1, 77).U16(4).U16(4).Array(1, keys).Array(0, DeviceDataBytes()).U8(1));
  EXPECT_EQ(compiled->Ddd(), writer.Ddd());
  EXPECT_EQ(compiled->Cdd(), writer.Cdd());
}

TEST(DeviceDataSource, FaultsNameTheirLine) {
  const std::string header = "[header]\nlevel = 8192\n";
  const struct {
    std::string source;
    const char* error;
  } cases[] = {
      {"", "line 1: the source starts with its [header]"},
      {"[paper 1]\nname = \"A\"\n", "line 1: the source starts with its [header]"},
      {header + "[header]\n", "line 1: the source has one [header]"},
      {"name = \"x\"\n", "line 1: a field outside a block"},
      {header + "[paper 1\n", "line 3: a block opens with [kind key]"},
      {header + "[paper 70000]\n", "line 3: \"70000\" is not a number up to 65535"},
      {header + "[tray 1]\n", "line 3: unknown block [tray]"},
      {header + "[paper 1]\nsheet = 1 x 2\nprintable = 1 x 2 at 0 0\n", "line 3: [paper] needs name"},
      {header + "[paper 1]\nname = \"A\nsheet = 1 x 2\n", "line 4: unclosed quote"},
      {header + "[paper 1]\nname = A\nsheet = 1 x 2\nprintable = 1 x 2 at 0 0\n",
       "line 4: a text is \"quoted\" or @selector:id"},
      {header + "[paper 1]\nname = @0:5\nsheet = 1 x 2\nprintable = 1 x 2 at 0 0\n",
       "line 4: a string reference names a module and a string"},
      {header + "[paper 1]\nname = \"A\"\nsheet = 1 by 2\n", "line 5: sheet: expected W x H"},
      {header + "[paper 1]\nname = \"A\"\nsheet = 1 x 2\nprintable = 1 x 2\n",
       "line 6: printable: expected W x H at X Y"},
      {header + "[paper 1]\nname = \"A\"\ncustom = 1\nsheet = 1 x 2\nprintable = 1 x 2 at 0 0\n",
       "line 3: a custom-size paper, and only one, has a range"},
      {header + "[paper 1]\nname = \"A\"\nsheet = 1 x 2\nprintable = 1 x 2 at 0 0\ncolour = red\n",
       "line 7: [paper] has no field colour"},
      {header + "[paper 1]\nname = \"A\"\nsheet = 1 x 2\nprintable = 1 x 2 at 0 0\nfile = both\n",
       "line 7: file is ddd or cdd"},
      {header + "[font 1]\nface = \"F\"\ndata = 0G\n", "line 5: data is hexadecimal bytes"},
      {header + "[font 1]\nface = \"F\"\nentry = 1 number:5\n", "line 5: unknown value number:5"},
      {header + "[setting 270]\nname = \"S\"\noption = 1 word:1\n", "line 5: option = key value text"},
      {header + "field 0 = 1\n", "line 3: field 0 is the fields' length"},
      {header + "field 28 = \"A\" 2\n", "line 3: a field holds numbers or texts"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<DeviceDataWriter> writer;
    std::string error;
    EXPECT_FALSE(CompileDeviceDataSource(c.source, writer, error)) << c.source;
    EXPECT_EQ(error, c.error) << c.source;
    EXPECT_EQ(writer, nullptr);
  }
  std::unique_ptr<DeviceDataWriter> writer;
  std::string error;
  // With no text read there is no line to name, so the message starts with the path.
  EXPECT_FALSE(CompileDeviceDataFile("/nonexistent/model.devdata", writer, error));
  EXPECT_EQ(error, "/nonexistent/model.devdata: cannot be read");
}

}  // namespace
}  // namespace Qvhost
