// The page store.
#include "render/job/page_store.h"

#include <cstring>

#include "render/pclxl/output_state.h"
#include "render/pclxl/temp_file_state.h"

namespace Qvpf {

namespace {

// Keeps drawn pages in a temp file so that they can be read back later in another order, with
// their records and byte ranges in memory tables. Between BeginStoredPage and EndStoredPage the
// output runs in page store mode, so stream bytes land in the file; AddPageMarker links markers
// into a chain as it writes them. Reading starts with BeginReadStoredPage and then alternates:
// stream bytes up to readLimit through ReadStoredBytes, the next header through ReadMarkerHeader,
// until that answers the page end. recordState keeps writing and reading apart, and pages are
// stored strictly in sequence.
TempFileState* PageStoreFileOf(OutputState* output) { return output ? &output->pageStoreFile : nullptr; }

bool IsPageStoreWritable(OutputState* output) {
  const TempFileState* file = PageStoreFileOf(output);
  return file && file->file != INVALID_HANDLE_VALUE && file->writable;
}

PageIndexEntry* PageIndexAt(PageStore& store, WORD i) {
  return reinterpret_cast<PageIndexEntry*>(store.index.data) + i;
}

// Makes room for element i, growing the table once.
bool EnsurePageStoreRoom(LineBuffer& table, WORD i) {
  // Growing once is enough because pages arrive in order, so i is at most the current capacity,
  // and a table from AllocLineBuffer has a growthStep of at least 1.
  if (table.capacity >= i + 1) return true;
  return GrowLineBuffer(&table) == 0 && table.capacity >= i + 1;
}

// The record's slot when the page lies inside the table: first ..
// first + capacity - 1.
BYTE* PageRecordSlot(const PageStore* store, WORD page) {
  if (!store || !store->records.data || store->records.elementSize != kPageRecordSize || page < store->firstPage)
    return nullptr;
  const DWORD i = DWORD(page) - store->firstPage;
  // The bound is the capacity, not store->count, because the record of the page being written is
  // read and updated before EndStoredPage counts it.
  if (i >= store->records.capacity) return nullptr;
  return store->records.data + i * kPageRecordSize;
}

bool WritePageStoreAt(TempFileState* file, LONG offset, const void* data, DWORD count) {
  return SeekTempFile(file, offset) == offset && WriteTempFile(file, data, count) == int(count);
}

bool ReadPageStoreAt(TempFileState* file, LONG offset, void* data, DWORD count) {
  return SeekTempFile(file, offset) == offset && ReadTempFile(file, data, count) == int(count);
}

// The new marker goes to the current end of the file, and the previous marker is patched with the
// distance to it. With markers at 100 and 180, the value 80 is written at 104, behind the two
// WORDs that open the header at 100. The new header keeps distance 0, so the last marker of a page
// needs no closing step.
int AppendPageMarker(OutputState* output, PageStore& store, WORD kind, WORD length, const void* payload) {
  if (store.recordState != kPageStoreWriting || (length != 0 && !payload)) return -1;
  TempFileState* file = PageStoreFileOf(output);
  const LONG m = GetTempFileSize(file);
  if (m < 0) return -1;
  if (store.firstMarker < 0) {
    store.firstMarker = m;
  } else {
    const DWORD distance = DWORD(m - store.lastMarker);
    if (!WritePageStoreAt(file, store.lastMarker + 4, &distance, sizeof distance)) return -1;
  }
  store.lastMarker = m;
  const PageMarkerHeader header{kind, length, 0};
  if (!WritePageStoreAt(file, m, &header, sizeof header)) return -1;
  if (length != 0 && WriteTempFile(file, payload, length) != int(length)) return -1;
  return GetTempFileSize(file) == LONG(m + sizeof header + length) ? 0 : -1;
}

}  // namespace

int AllocLineBuffer(LineBuffer* table, WORD elementSize, WORD count) {
  if (!table) return -1;
  *table = {};
  if (count == 0 || elementSize == 0) return -1;
  table->data = static_cast<BYTE*>(GlobalAlloc(GPTR, SIZE_T(count) * elementSize));
  if (!table->data) return -1;
  table->capacity = table->growthStep = count;
  table->elementSize = elementSize;
  return 0;
}

int GrowLineBuffer(LineBuffer* table) {
  if (!table || !table->data || table->growthStep == 0) return -1;
  const DWORD capacity = DWORD(table->capacity) + table->growthStep;
  // Capacity is a WORD, so growth past 65535 is refused before anything is allocated, and the old
  // table stays as it was.
  if (capacity > 0xFFFF) return -1;
  auto* data = static_cast<BYTE*>(GlobalAlloc(GPTR, SIZE_T(capacity) * table->elementSize));
  if (!data) return -1;
  // The new block is zero-filled, so elements behind the copied ones read as 0. Pointers into the
  // old block are dead after this; fetch slots again after a growth.
  std::memcpy(data, table->data, SIZE_T(table->capacity) * table->elementSize);
  GlobalFree(table->data);
  table->data = data;
  table->capacity = WORD(capacity);
  return 0;
}

void FreeLineBuffer(LineBuffer* table) {
  if (!table) return;
  GlobalFree(table->data);
  *table = {};
}

void ResetPageStore(OutputState* output, PageStore* store) {
  if (!store) return;
  store->firstPage = store->count = 0;
  store->records = {};
  store->index = {};
  if (TempFileState* file = PageStoreFileOf(output)) ResetTempFileState(file, false, file->resourceModule);
}

int OpenPageStore(OutputState* output, PageStore* store, WORD firstPage, WORD growth) {
  if (!output || !store) return -1;
  *store = {};
  store->firstPage = firstPage;
  store->recordState = kPageStoreIdle;
  store->firstMarker = store->lastMarker = -1;
  store->readLimit = DWORD(-1);
  // The temp file comes last, so a table that cannot be allocated means no file is created. On
  // failure both tables are released; one that was never reached still has the null block from the
  // clearing above.
  if (AllocLineBuffer(&store->records, kPageRecordSize, growth) == 0 &&
      AllocLineBuffer(&store->index, sizeof(PageIndexEntry), growth) == 0 &&
      CreateSpoolTempFile(PageStoreFileOf(output)) == 0)
    return 0;
  FreeLineBuffer(&store->records);
  FreeLineBuffer(&store->index);
  return -1;
}

int FreePageStore(OutputState* output, PageStore* store) {
  if (!store) return -1;
  FreeLineBuffer(&store->records);
  FreeLineBuffer(&store->index);
  *store = {};
  return output ? DeleteTempFile(PageStoreFileOf(output)) : 0;
}

int PutPageRecord(PageStore* store, WORD page, const BYTE* record) {
  BYTE* slot = PageRecordSlot(store, page);
  if (!slot || !record) return -1;
  std::memcpy(slot, record, kPageRecordSize);
  return 0;
}

int GetPageRecord(const PageStore* store, WORD page, BYTE* record) {
  const BYTE* slot = PageRecordSlot(store, page);
  if (!slot || !record) return -1;
  std::memcpy(record, slot, kPageRecordSize);
  return 0;
}

int BeginStoredPage(OutputState* output, PageStore* store, WORD page) {
  // Only the page right after those stored is accepted: with firstPage 3 and count 2 that is page
  // 5. The sum is taken in DWORD so it cannot wrap to a small page number.
  if (!store || !IsPageStoreWritable(output) || DWORD(page) != DWORD(store->firstPage) + store->count) return -1;
  if (FlushOutput(output) != 0) return -1;
  const WORD i = WORD(page - store->firstPage);
  if (!EnsurePageStoreRoom(store->records, i) || !EnsurePageStoreRoom(store->index, i)) return -1;
  std::memset(store->records.data + SIZE_T(i) * kPageRecordSize, 0, kPageRecordSize);
  TempFileState* file = PageStoreFileOf(output);
  const LONG size = GetTempFileSize(file);
  if (size < 0) return -1;
  *PageIndexAt(*store, i) = {DWORD(size), DWORD(size), -1};
  if (store->recordState == kPageStoreIdle) {
    store->firstMarker = store->lastMarker = -1;
    store->recordState = kPageStoreWriting;
    const int end = SeekTempFileEnd(file);
    if (end < 0) return -1;
    store->pageEnd = DWORD(end);
  }
  return SetOutputMode(output, kOutputPageStore);
}

int EndStoredPage(OutputState* output, PageStore* store) {
  // The flush runs while the mode is still the page store, so the page's last buffered bytes reach
  // the file before its size is taken as the page end.
  if (!store || !output || FlushOutput(output) != 0 || output->mode != kOutputPageStore) return -1;
  const LONG size = GetTempFileSize(PageStoreFileOf(output));
  if (size < 0 || !store->index.data || store->count >= store->index.capacity) return -1;
  LONG firstMarker = -1;
  if (store->recordState == kPageStoreWriting) {
    firstMarker = store->firstMarker;
    store->pageEnd = DWORD(size);
    store->recordState = kPageStoreIdle;
  }
  PageIndexEntry* entry = PageIndexAt(*store, store->count);
  *entry = {entry->start, DWORD(size), firstMarker};
  const int mode = SetOutputMode(output, kOutputPrinter);
  ++store->count;
  return mode;
}

int WriteToPageStore(OutputState* output, DWORD count, const void* data) {
  if (!IsPageStoreWritable(output) || SeekTempFileEnd(PageStoreFileOf(output)) < 0) return -1;
  return WriteTempFile(PageStoreFileOf(output), data, count) == int(count) ? 0 : -1;
}

int AddPageMarker(OutputState* output, PageStore* store, WORD kind, WORD length, const void* payload) {
  if (!store || !IsPageStoreWritable(output) || SeekTempFileEnd(PageStoreFileOf(output)) < 0) return -1;
  if (FlushOutput(output) != 0) return -1;
  return AppendPageMarker(output, *store, kind, length, payload);
}

int BeginReadStoredPage(OutputState* output, PageStore* store, WORD page) {
  // Needs an idle store, so a page cannot be opened for reading while another is being written or
  // is only half read.
  if (!store || !IsPageStoreWritable(output) || store->recordState != kPageStoreIdle || page < store->firstPage ||
      DWORD(page) >= DWORD(store->firstPage) + store->count)
    return -1;
  const PageIndexEntry& entry = *PageIndexAt(*store, WORD(page - store->firstPage));
  store->recordState = kPageStoreReading;
  store->readPosition = entry.start;
  store->pageEnd = entry.end;
  store->firstMarker = entry.firstMarker;
  store->readLimit = entry.firstMarker >= 0 ? DWORD(entry.firstMarker) : entry.end;
  return 0;
}

int ReadMarkerHeader(OutputState* output, PageStore* store, PageMarkerHeader* header) {
  if (!store || !header || store->readPosition != store->readLimit || store->readPosition > store->pageEnd) return -1;
  if (store->readPosition == store->pageEnd) {
    if (store->recordState != kPageStoreReading) return -1;
    store->recordState = kPageStoreIdle;
    return kStoredPageEnd;
  }
  const DWORD at = store->readPosition;
  if (!ReadPageStoreAt(PageStoreFileOf(output), LONG(at), header, sizeof *header)) return -1;
  store->readPosition = at + sizeof *header;
  // For a header at 100 with length 4 and distance 50, readPosition is now 108 and readLimit
  // becomes 150; the caller takes the 4 payload bytes first and then the run from 112 to 150. A
  // distance of 0 means the last marker, whose run reaches pageEnd.
  store->readLimit = header->distance != 0 ? at + header->distance : store->pageEnd;
  // A chain that points outside its page is a damaged store, not a page.
  if (store->readLimit < store->readPosition + header->length || store->readLimit > store->pageEnd) return -1;
  return 0;
}

int ReadStoredBytes(OutputState* output, PageStore* store, DWORD count, void* buffer) {
  if (!store || (count != 0 && !buffer)) return -1;
  if (count == 0) return 0;
  // The position is kept in the store, so moving the file pointer between reads does not disturb
  // it, and a failed read leaves it unchanged.
  if (!ReadPageStoreAt(PageStoreFileOf(output), LONG(store->readPosition), buffer, count)) return -1;
  store->readPosition += count;
  return int(count);
}

}  // namespace Qvpf
