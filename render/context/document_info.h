// The information of the document being rendered that the user-interface
// plug-in hands over at print time (by private escape or in the
// job-information file), and the document side of DrvStartDoc that makes it
// and, for a job despooled later, reads the job's file.
#pragma once

#include <array>
#include <vector>

#include <win/winddi.h>
#include <win/windows.h>

#include "framework/jobcontrol/job_info_block.h"
#include "render/context/render_data_parser.h"

namespace Qvpf {

class COemPDEVUni;
class IDeviceModelMgr;

// The PDEV object's StartDocState: where the document's start stands
// against the start notice (escape KPDl) of the user-interface plug-in.
enum StartDocStateValue : DWORD {
  kNoStartNotice = 0,
  kNoticeBeforeStart = 1,     // the notice came; DrvStartDoc has not run
  kStartedAfterNotice = 2,    // the render data came or comes by escape
  kStartedWithoutNotice = 3,  // the render data is read from the job's file
};

// The document's information, made at the start of a document.
class DocumentInfoBase {
 public:
  DocumentInfoBase() = default;
  virtual ~DocumentInfoBase() = default;
  DocumentInfoBase(const DocumentInfoBase&) = delete;
  DocumentInfoBase& operator=(const DocumentInfoBase&) = delete;

  // Sets each device-option pair of the record on the manager (none when
  // null) and keeps a copy of the record for the document; an empty record
  // keeps what was there. False without data.
  virtual bool StoreJobBuffer(IDeviceModelMgr* manager, DWORD size, const BYTE* data);
  // Hands the header/footer information on through its escape; true when
  // the escape answers 1, or when there is no escape to run it.
  virtual bool SendDocumentInfo(const RecordEscape& escape, DWORD size, const BYTE* data);

  // Set by the first page start of the document; a reset then no longer
  // applies the saved colour option.
  bool pageStarted = false;
  // The device-option pairs received for the document (NUL-terminated
  // keyword and option texts, ended by an empty keyword); empty when none.
  std::vector<BYTE> deviceOptions;
  // Set when the render data carried the job's information block; the
  // header then does not fill it from the settings again.
  bool JobInfoReceived = false;
  CJobInfoBlock JobInfo;
  // The two secure-marking values of the render data; the first is not 0
  // when the job's output goes through secure marking.
  std::array<DWORD, 2> SecureMarkParams{};
  // The fax cover record of the render data; empty when none came.
  std::vector<BYTE> FaxCover;
  // The two secure-marking data blocks of the render data; empty when none
  // came.
  std::vector<BYTE> SecureMarkInfo;
  std::vector<BYTE> SecureMarkExtra;
  // The renderer-state escape the render data asks to run once the block is
  // parsed.
  bool PendingEscape = false;
  DWORD PendingEscapeCode = 0;
  std::vector<BYTE> PendingEscapeData;
};

// A kept copy of a record's data: a size of 0 keeps what the holder has;
// false without data.
bool KeepBuffer(std::vector<BYTE>& holder, DWORD size, const BYTE* data);

// Reads a job-information blob into the block; false, with no field
// changed, for a blob of another magic or version or one whose items run
// past its end.
bool ReadJobInfoBlob(CJobInfoBlock& block, const void* blob, DWORD size);

// The document side of DrvStartDoc: the device model's start-up rules, and
// for a job (a non-zero id) a new document information bound to the device
// model with the job id in it, the carrier-job mark, the start state, and
// the job-information file read when no start notice came before (its
// records that go on as escapes run through `escape`).
void StartDocumentInfo(COemPDEVUni& pdev, SURFOBJ* surface, DWORD jobId, const RecordEscape& escape = {});

}  // namespace Qvpf
