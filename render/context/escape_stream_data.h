// The rendering side of the job-information file: a job despooled as EMF
// is rendered in the spooler, away from the application's process where the
// user-interface plug-in collected its render data, so that plug-in left the
// data in a file named after the job. The file is found by the name both
// sides compute from the spooler's description of the job, never by a name
// from outside, and only in the user's private temporary folder.
#pragma once

#include <win/prcomoem.h>
#include <win/winddi.h>
#include <win/windows.h>

#include "render/context/render_data_parser.h"

namespace Qvpf {

class CJobInfoFileName;
class DocumentInfoBase;
class IDeviceModelMgr;

class CEscapeStreamData {
 public:
  virtual ~CEscapeStreamData() = default;

  // At the start of a job that came without a start notice: reads the
  // job's file into the document information of the device object's PDEV
  // object. True when a file was read and its block applied whole; without
  // one the job prints with the settings of its DEVMODE alone.
  // The records that go on as escapes run through `escape`.
  virtual bool HandOverJobInfoFile(DEVOBJ& devobj, DWORD jobId, const RecordEscape& escape);
  // The file's name for the printer's job; false when the spooler does not
  // describe the job.
  virtual bool MakeJobInfoFileName(HANDLE printer, DWORD jobId, CJobInfoFileName& name);
  // Applies the render-data block of the named file to the document and
  // deletes the file, whether its block was taken or refused. Answers 0
  // when no such file is the user's to read (nothing done), the file's size
  // when its block was applied, -1 when the block was refused or a record
  // failed.
  virtual LONG ReadJobInfoFile(IDeviceModelMgr* manager, DocumentInfoBase& document, const CJobInfoFileName& name,
                               const RecordEscape& escape);
};

}  // namespace Qvpf
