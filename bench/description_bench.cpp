// The sample printer's device description taken from its cache file, beside
// parsing and compiling its text files, and beside reading the cache file's
// bytes and nothing more.
//
// Reading the report: the three run in the same process on the same files.
// ParseAndCompile / LoadCache is what the cache saves a process that finds
// it current; LoadCache / ReadCacheBytes is what checking the image costs
// over the read itself, which carries the machine's own file speed. Each
// benchmark counts the bytes it consumed (bytes_per_second) and the
// statements of the description (items_per_second). The pre-configuration the
// loader merges for a printer is left out: it needs a printer, and adds a
// few statements.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/qv_file.h"
#include "framework/description/compile_description.h"
#include "framework/description/compiled_image.h"
#include "framework/description/description_cache_file.h"
#include "framework/description/dxd_tree.h"

namespace {

// A POSIX path as the product names it, on drive Z:.
std::u16string WindowsPath(const std::filesystem::path& path) {
  std::u16string windows = u"Z:" + path.generic_u16string();
  for (char16_t& c : windows)
    if (c == u'/') c = u'\\';
  return windows;
}

// The sample model's description files in merge order, and a cache file
// compiled from them in a folder of this run, removed at exit.
class SampleDescription {
 public:
  SampleDescription() {
    const std::filesystem::path model = std::filesystem::path(QV_SOURCE_DIR) / "models/sample";
    for (const char* name : {"qvcm5500.dxd", "qvcm5500.dxdt", "qvcm5500.dxds"})
      m_Files.push_back(WindowsPath(model / name));

    std::string folder = (std::filesystem::temp_directory_path() / "qvbench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
      m_Error = "no folder for the cache file";
      return;
    }
    m_Folder = folder;
    std::unique_ptr<Qvpf::CompiledImage> image;
    try {
      for (const char* name :
           {"qvcm5500.dxd", "qvcm5500_media.dxdi", "qvcm5500_items.dxdi", "qvcm5500_job.dxdi", "qvcm5500_jota.dxdi",
            "qvcm5500_layout.dxdi", "qvcm5500_pagelayout.dxdi", "qvcm5500.dxdt", "qvcm5500.dxds"})
        m_TextBytes += static_cast<int64_t>(std::filesystem::file_size(model / name));
      image = Compile();
    } catch (const std::exception& error) {
      m_Error = error.what();
      return;
    }
    m_Statements = StatementCount(*image);
    m_CacheBytes = static_cast<int64_t>(image->GetBytes().size());
    m_CachePath = WindowsPath(std::filesystem::path(m_Folder) / "sample.dxdc");
    if (!Qvpf::WriteDescriptionCacheFile(m_CachePath, *image, 1)) m_Error = "the cache file could not be written";
  }
  ~SampleDescription() {
    std::error_code ignored;
    if (!m_Folder.empty()) std::filesystem::remove_all(m_Folder, ignored);
  }

  std::unique_ptr<Qvpf::CompiledImage> Compile() const {
    Qvpf::CDxdTree tree(m_Files.front());
    for (size_t i = 1; i < m_Files.size(); ++i) tree.MergeFile(m_Files[i]);
    return Qvpf::CompileDescription(tree);
  }

  // Why the benchmarks cannot run; empty when they can.
  const std::string& Error() const { return m_Error; }
  const std::u16string& CachePath() const { return m_CachePath; }
  int64_t TextBytes() const { return m_TextBytes; }
  int64_t CacheBytes() const { return m_CacheBytes; }
  int64_t Statements() const { return m_Statements; }

 private:
  // Entries that are statements: all but entry 0 and the ends of lists.
  static int64_t StatementCount(const Qvpf::CompiledImage& image) {
    int64_t count = 0;
    for (DWORD i = 1; i < image.GetNodeCount(); ++i) count += image.GetNode(i).keyword != 0;
    return count;
  }

  std::vector<std::u16string> m_Files;
  std::string m_Folder;
  std::u16string m_CachePath;
  std::string m_Error;
  int64_t m_TextBytes = 0;
  int64_t m_CacheBytes = 0;
  int64_t m_Statements = 0;
};

const SampleDescription& SampleFiles() {
  static const SampleDescription sample;
  return sample;
}

// Bytes consumed, and the statements of the description each iteration
// stands for.
void Count(benchmark::State& state, int64_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * SampleFiles().Statements());
}

void BM_DescriptionLoadCache(benchmark::State& state) {
  if (!SampleFiles().Error().empty()) return state.SkipWithError(SampleFiles().Error().c_str());
  for (auto _ : state) {
    std::unique_ptr<Qvpf::CompiledImage> image = Qvpf::LoadCompiledDescription(SampleFiles().CachePath());
    if (!image->IsValid()) return state.SkipWithError("the cache file does not load");
    benchmark::DoNotOptimize(image.get());
  }
  Count(state, SampleFiles().CacheBytes());
}
BENCHMARK(BM_DescriptionLoadCache);

void BM_DescriptionParseAndCompile(benchmark::State& state) {
  if (!SampleFiles().Error().empty()) return state.SkipWithError(SampleFiles().Error().c_str());
  for (auto _ : state) {
    std::unique_ptr<Qvpf::CompiledImage> image = SampleFiles().Compile();
    benchmark::DoNotOptimize(image.get());
  }
  Count(state, SampleFiles().TextBytes());
}
BENCHMARK(BM_DescriptionParseAndCompile);

void BM_DescriptionReadCacheBytes(benchmark::State& state) {
  if (!SampleFiles().Error().empty()) return state.SkipWithError(SampleFiles().Error().c_str());
  for (auto _ : state) {
    Qvpf::CQvFile file;
    if (!file.Open(SampleFiles().CachePath(), Qvpf::CQvFile::kModeRead)) return state.SkipWithError("no cache file");
    std::vector<BYTE> bytes(file.GetSize());
    const DWORD read = file.Read(bytes.data(), static_cast<DWORD>(bytes.size()));
    benchmark::DoNotOptimize(bytes.data());
    benchmark::DoNotOptimize(read);
  }
  Count(state, SampleFiles().CacheBytes());
}
BENCHMARK(BM_DescriptionReadCacheBytes);

}  // namespace
