// The page store: pages whose PCL XL stream must leave in another order
// than it was drawn are written (output mode 2) into a temp file of the
// job, each page's byte range kept in an in-memory index, with tagged
// marker records dropped into the stream where the replay must put
// something of its own. A marker is {kind, payload length, distance to the
// page's next marker} followed by its payload, little-endian.
//
// All answer 0, or -1 on failure: a page number out of order or out of
// range, a store in the wrong state, or a write that failed. Once the
// user cancelled the temp file's retry box the file is no longer writable
// and every operation of the store fails.
#pragma once

#include <win/windows.h>

namespace Qvpf {

struct OutputState;

// A growable table of fixed-size elements in zero-filled global memory.
struct LineBuffer {
  WORD capacity;  // elements
  WORD elementSize;
  WORD growthStep;  // elements
  BYTE* data;
};

// -1 for a count of 0 or when memory fails (every field then 0).
int AllocLineBuffer(LineBuffer* table, WORD elementSize, WORD count);
int GrowLineBuffer(LineBuffer* table);
void FreeLineBuffer(LineBuffer* table);

inline constexpr WORD kPageRecordSize = 116;

struct PageIndexEntry {
  DWORD start;
  DWORD end;
  LONG firstMarker;  // -1 when the page has no marker
};
static_assert(sizeof(PageIndexEntry) == 12);

struct PageMarkerHeader {
  WORD kind;
  WORD length;
  DWORD distance;  // to the next marker's first byte; 0 for the page's last
};
static_assert(sizeof(PageMarkerHeader) == 8);

enum PageRecordState : WORD {
  kPageStoreIdle = 0,
  kPageStoreReading = 1,
  kPageStoreWriting = 2,
};

// What ReadMarkerHeader answers at the end of the page.
inline constexpr int kStoredPageEnd = 3;

struct PageStore {
  WORD firstPage;
  WORD count;
  LineBuffer records;  // kPageRecordSize bytes a page, the page pipeline's
  LineBuffer index;    // PageIndexEntry a page
  WORD recordState;
  LONG firstMarker;
  LONG lastMarker;
  DWORD readLimit;
  DWORD pageEnd;
  DWORD readPosition;
};

// Empties both tables (their blocks are not freed) and resets the file.
void ResetPageStore(OutputState* output, PageStore* store);
// Both tables with room for `growth` pages, then a new temp file.
int OpenPageStore(OutputState* output, PageStore* store, WORD firstPage, WORD growth);
// Frees both tables and deletes the temp file with its record.
int FreePageStore(OutputState* output, PageStore* store);

// Copies a page's record in or out; the page must lie from the first page
// to the first page plus the table's capacity minus 1.
int PutPageRecord(PageStore* store, WORD page, const BYTE* record);
int GetPageRecord(const PageStore* store, WORD page, BYTE* record);

// Pages are stored in order: `page` must be the next one.
int BeginStoredPage(OutputState* output, PageStore* store, WORD page);
int EndStoredPage(OutputState* output, PageStore* store);
int WriteToPageStore(OutputState* output, DWORD count, const void* data);
// Flushes the output buffer first, so the marker follows every byte
// written before it.
int AddPageMarker(OutputState* output, PageStore* store, WORD kind, WORD length, const void* payload);

int BeginReadStoredPage(OutputState* output, PageStore* store, WORD page);
// 0 with the next marker's header, kStoredPageEnd at the page end, -1 when
// the stream bytes before the marker were not read yet or the read failed.
int ReadMarkerHeader(OutputState* output, PageStore* store, PageMarkerHeader* header);
// The bytes read, or -1.
int ReadStoredBytes(OutputState* output, PageStore* store, DWORD count, void* buffer);

}  // namespace Qvpf
