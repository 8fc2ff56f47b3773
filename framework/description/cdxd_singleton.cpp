// The process's one device description.
#include "framework/description/cdxd_singleton.h"

#include <exception>
#include <mutex>

#include "framework/base/driver_info.h"
#include "framework/base/file_query.h"
#include "framework/base/my_hash.h"
#include "framework/description/compile_description.h"
#include "framework/description/critical_section2.h"
#include "framework/description/description_cache_file.h"
#include "framework/description/dxd_file_info.h"
#include "framework/description/dxd_tree.h"
#include "framework/description/pre_config_info.h"
#include "framework/description/write_description_cache.h"

namespace Qvpf {

namespace {

// Guards the holder's creation, the load and the holder's destruction. A
// static of the module: it is made before the holder and outlives it.
CCriticalSection2 g_DescriptionLock;

std::u16string NamePart(const std::u16string& path) {
  const size_t slash = path.rfind(u'\\');
  return slash == std::u16string::npos ? std::u16string() : path.substr(slash + 1);
}

DWORD HashSource(const std::u16string& path) {
  CMyHash hash;
  WIN32_FIND_DATAW facts{};
  if (path.empty() || !FileExists(path, facts)) return hash.GetValue();
  hash.AddWideString(NamePart(path).c_str());
  hash.AddDword(facts.dwFileAttributes);
  hash.AddDword(facts.ftLastWriteTime.dwLowDateTime);
  hash.AddDword(facts.nFileSizeLow);
  return hash.GetValue();
}

// The first cache file that is valid and was written for this identity.
std::unique_ptr<CompiledImage> FindCurrentCache(const CDxdFileInfo& files, DWORD identity) {
  for (DWORD location = 0; location < files.GetCacheLocationCount(); ++location) {
    const std::u16string path = files.GetCacheFilePath(location);
    if (path.empty()) continue;
    std::unique_ptr<CompiledImage> image = LoadCompiledDescription(path);
    if (image->IsValid() && image->GetHeader().identity == identity) return image;
  }
  return nullptr;
}

// The generated pre-configuration file lives only until it is merged.
class CGeneratedFile {
 public:
  explicit CGeneratedFile(std::u16string path) : m_sPath(std::move(path)) {}
  ~CGeneratedFile() { DeleteFileW(m_sPath.c_str()); }
  CGeneratedFile(const CGeneratedFile&) = delete;
  CGeneratedFile& operator=(const CGeneratedFile&) = delete;
  const std::u16string& GetPath() const { return m_sPath; }

 private:
  std::u16string m_sPath;
};

// Parses and merges every source; the tree lives only for this build.
std::unique_ptr<CompiledImage> BuildDescription(HANDLE printer, const CDxdFileInfo& files,
                                                const std::u16string& cfgPath, DWORD identity) {
  CDxdTree tree(files.GetFile(0));
  for (DWORD i = 1; i < files.GetFileCount(); ++i) tree.MergeFile(files.GetFile(i));
  const CPreConfigInfo preConfig(printer, cfgPath.c_str());
  std::u16string generatedPath;
  if (preConfig.GenerateDescriptionFile(generatedPath)) {
    const CGeneratedFile generated(generatedPath);
    tree.MergeFile(generated.GetPath());
  }
  std::unique_ptr<CompiledImage> image = CompileDescription(tree);
  // A cache that cannot be written only means that the next process parses again.
  WriteDescriptionCache(files, *image, identity);
  return image;
}

}  // namespace

CDXDSingleton* CDXDSingleton::GetInstance() {
  std::lock_guard guard(g_DescriptionLock);
  static CDXDSingleton instance;
  return &instance;
}

CDXDSingleton::~CDXDSingleton() {
  std::lock_guard guard(g_DescriptionLock);
  m_pDescription.reset();
}

CDeviceDescription_PlugIn* CDXDSingleton::GetDescription(HANDLE printer) {
  std::lock_guard guard(g_DescriptionLock);
  m_hPrinter = printer;
  if (!m_pDescription) m_pDescription = LoadDescription(printer);
  return m_pDescription.get();
}

CDeviceDescription_PlugIn* FindPrinterDescription(HANDLE printer) {
  try {
    return CDXDSingleton::GetInstance()->GetDescription(printer);
  } catch (const std::exception&) {
    return nullptr;
  }
}

bool CDXDSingleton::HoldsDescription(const CDeviceDescription_PlugIn* description) {
  std::lock_guard guard(g_DescriptionLock);
  return description && m_pDescription.get() == description;
}

DWORD CDXDSingleton::ComputeSourceIdentity(const CDxdFileInfo& files, const std::u16string& cfgPath) {
  CMyHash identity;
  for (DWORD i = 0; i < files.GetFileCount(); ++i) identity.AddDword(HashSource(files.GetFile(i)));
  for (const std::u16string& included : files.GetIncludedFiles()) identity.AddDword(HashSource(included));
  identity.AddDword(HashSource(cfgPath));
  return identity.GetValue();
}

std::unique_ptr<CDeviceDescription_PlugIn_bin> CDXDSingleton::LoadDescription(HANDLE printer) {
  std::lock_guard guard(g_DescriptionLock);
  const CDxdFileInfo files(printer);
  const std::u16string cfgPath = FindDriverDependentFile(printer, u".cfg");
  const DWORD identity = ComputeSourceIdentity(files, cfgPath);
  // Without a description file there is nothing a cache could stand for:
  // building reports the missing first file.
  std::unique_ptr<CompiledImage> image = files.GetFileCount() > 0 ? FindCurrentCache(files, identity) : nullptr;
  if (!image) image = BuildDescription(printer, files, cfgPath, identity);
  auto description = std::make_unique<CDeviceDescription_PlugIn_bin>(std::move(image));
  description->SetFolderFromPath(files.GetFile(0));
  description->SetIdentity(identity);
  return description;
}

}  // namespace Qvpf
