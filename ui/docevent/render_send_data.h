// The builder of the render-data block the document events hand to the
// rendering side: records are kept in the order they were added, and the
// serialized block is built once and answered again until a record is added.
#pragma once

#include <vector>

#include <win/windows.h>

namespace Qvpf {

class CRenderSendData {
 public:
  CRenderSendData() = default;
  virtual ~CRenderSendData() = default;
  CRenderSendData(const CRenderSendData&) = delete;
  CRenderSendData& operator=(const CRenderSendData&) = delete;

  // Copies the data into a new record and answers its size; a size of 0,
  // missing data or a record the block could no longer count add nothing
  // and answer 0.
  virtual DWORD Add(LONG id, DWORD size, const void* data);
  // Answers the block's total size and stores it and the block (owned by
  // this object) through the out arguments; 0 for a null out argument or
  // an empty list.
  virtual DWORD Serialize(DWORD* size, BYTE** block);

 private:
  struct Record {
    LONG id;
    DWORD size;
    std::vector<BYTE> data;  // padded with zero bytes to a multiple of 4
  };

  DWORD m_PaddedTotal = 0;
  std::vector<BYTE> m_Block;
  std::vector<Record> m_Records;
  bool m_Changed = false;
};

}  // namespace Qvpf
