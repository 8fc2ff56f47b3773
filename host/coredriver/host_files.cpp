// Where the host finds the files it installs and loads.
#include "host/coredriver/host_files.h"

#include <filesystem>
#include <system_error>

namespace qvhost {

namespace {

// A file of the build, and the folder of the installation that holds it
// under the same name, relative to the host program's folder.
struct Place {
  const char* built;
  const char* installed;
};
// In the order of HostFile.
constexpr Place kPlaces[] = {
    {QV_SOURCE_DIR "/models/sample", QV_INSTALLED_DATA "/models"},
    {QV_MODEL_BUILD_DIR "/sample", QV_INSTALLED_DATA "/models"},
    {QV_RESOURCE_DIR "/modules", QV_INSTALLED_DATA},
    {QV_RENDER_PLUGIN, QV_INSTALLED_PLUGINS},
    {QV_UI_PLUGIN, QV_INSTALLED_PLUGINS},
    {QV_DEVICECFG_MODULE, QV_INSTALLED_PLUGINS},
    {QV_STATUS_TOOL, QV_INSTALLED_PLUGINS},
    {QV_FAX_MODULE, QV_INSTALLED_PLUGINS},
};

// The folder of the running program when it runs installed, the sample
// model's install data beside it; empty when it runs in its build.
const std::filesystem::path& InstalledProgramFolder() {
  static const std::filesystem::path folder = [] {
    std::error_code ignored;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path();
    const bool installed = std::filesystem::exists(program / QV_INSTALLED_DATA / "models/sample/install.ini", ignored);
    return installed ? program : std::filesystem::path();
  }();
  return folder;
}

}  // namespace

std::string HostFilePath(HostFile file) {
  const Place& place = kPlaces[static_cast<int>(file)];
  const std::filesystem::path built = place.built;
  if (built.empty() || InstalledProgramFolder().empty()) return built;
  return (InstalledProgramFolder() / place.installed / built.filename()).lexically_normal();
}

}  // namespace qvhost
