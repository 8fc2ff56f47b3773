// The secure-marking information block.
#include "framework/model/slw_info.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include <win/profileapi.h>

#include "framework/base/encodings.h"
#include "framework/base/file_query.h"
#include "framework/base/number_text.h"
#include "framework/base/printer_data.h"
#include "framework/base/text_convert.h"
#include "framework/devmode/stores/doc_prop_file.h"
#include "framework/devmode/stores/printer_user_registry.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/feature_names.h"

namespace Qvpf {

namespace {

constexpr char16_t kNoData[] = u"NoData";

}  // namespace

bool CSlwInfo::Load(HANDLE printer, DWORD kind) {
  m_block.clear();
  m_dwSize = 0;
  m_hTarget = printer;
  switch (kind) {
    case 1: return LoadFromPrinterData();
    case 2: return LoadFromUserKey();
    case 3:
    case 4: return LoadFromDocPropFile();
    default: return true;
  }
}

bool CSlwInfo::Save(HANDLE printer, DWORD kind) {
  if (!m_bPresent) return true;
  m_hTarget = printer;
  switch (kind) {
    case 1: return SaveToPrinterData();
    case 2: return SaveToUserKey();
    case 3: return SaveToDocPropFile();
    default: return true;
  }
}

const std::vector<BYTE>& CSlwInfo::GetData() const { return m_block; }

void CSlwInfo::SetData(const std::vector<BYTE>& data) {
  m_block = data;
  m_dwSize = static_cast<DWORD>(data.size());
  m_bPresent = true;
}

bool CSlwInfo::LoadBlock(std::vector<BYTE> block, DWORD size) {
  // The size and the block are written one after the other; a store where
  // one of the two writes failed holds no usable block.
  if (block.size() != size) return false;
  m_block = std::move(block);
  m_dwSize = size;
  return true;
}

bool CSlwInfo::LoadFromPrinterData() {
  DWORD size = 0;
  std::vector<BYTE> block;
  if (!GetPrinterDataDword(m_hTarget, m_sSection, m_sSizeName, size)) return false;
  if (!GetPrinterDataBinary(m_hTarget, m_sSection, m_sBlockName, block)) return false;
  return LoadBlock(std::move(block), size);
}

bool CSlwInfo::LoadFromUserKey() {
  DWORD size = 0;
  std::vector<BYTE> block;
  if (GetPrinterUserDword(m_hTarget, m_sSection, m_sSizeName, size) &&
      GetPrinterUserBinary(m_hTarget, m_sSection, m_sBlockName, block) && LoadBlock(std::move(block), size))
    return true;
  return LoadFromPrinterData();
}

bool CSlwInfo::LoadFromDocPropFile() {
  const std::u16string path = DocPropFilePath();
  const DWORD fileBytes = path.empty() ? 0 : GetFileSizeByName(path);
  if (fileBytes == 0) return LoadFromUserKey();

  // The value cannot be longer than the file; the buffer also holds the
  // whole default, so a tiny file cannot cut "NoData" into a number.
  std::u16string text(std::max<DWORD>(fileBytes, std::size(kNoData)), u'\0');
  const DWORD copied = GetPrivateProfileStringW(m_sSection.c_str(), HexEncodeWide(m_sSizeName).c_str(), kNoData,
                                                text.data(), static_cast<DWORD>(text.size()), path.c_str());
  text.resize(std::min<size_t>(copied, text.size()));
  if (text == kNoData) return LoadFromUserKey();

  // Corrupt hexadecimal decodes to nothing, which would read as 0. A block
  // is stored as two digits a byte, so one larger than the file is corrupt
  // too and must not size the buffer.
  const std::string decimal = WideToUtf8(HexDecodeWide(text));
  DWORD size = 0;
  if (decimal.empty() || !ParseUnsignedDecimal(decimal.c_str(), size) || size == 0 || size > fileBytes)
    return LoadFromUserKey();

  std::vector<BYTE> block(size);
  if (!GetPrivateProfileStructW(m_sSection.c_str(), HexEncodeWide(m_sBlockName).c_str(), block.data(), size,
                                path.c_str()))
    return LoadFromUserKey();
  return LoadBlock(std::move(block), size);
}

bool CSlwInfo::SaveToPrinterData() {
  return SetPrinterDataDword(m_hTarget, m_sSection, m_sSizeName, m_dwSize) &&
         SetPrinterDataBinary(m_hTarget, m_sSection, m_sBlockName, m_block);
}

bool CSlwInfo::SaveToUserKey() {
  return SetPrinterUserDword(m_hTarget, m_sSection, m_sSizeName, m_dwSize) &&
         SetPrinterUserBinary(m_hTarget, m_sSection, m_sBlockName, m_block);
}

bool CSlwInfo::SaveToDocPropFile() {
  const std::u16string path = DocPropFilePath();
  if (path.empty()) return false;
  const std::u16string sizeText = HexEncodeWide(Utf8ToWide(std::to_string(m_dwSize)));
  if (!WritePrivateProfileStringW(m_sSection.c_str(), HexEncodeWide(m_sSizeName).c_str(), sizeText.c_str(),
                                  path.c_str()))
    return false;
  // The profile writer takes a mutable block.
  std::vector<BYTE> copy = m_block;
  return WritePrivateProfileStructW(m_sSection.c_str(), HexEncodeWide(m_sBlockName).c_str(), copy.data(),
                                    static_cast<UINT>(copy.size()), path.c_str());
}

// The name can arrive in an application's DEVMODE: only a file this driver
// made in its private folder is read or written.
std::u16string CSlwInfo::DocPropFilePath() {
  std::u16string path;
  if (!m_pSettings || FAILED(m_pSettings->GetCurrentOptionW(feature::kDocPropFileName, path))) return {};
  return CDocPropFile(m_hTarget).IsOwnFile(path) ? path : std::u16string();
}

}  // namespace Qvpf
