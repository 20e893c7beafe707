#include "dictionary/DictionaryFile.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dictionary/Utf8Units.h"

namespace lexora {

bool LargeDictionary = false;

namespace {

// Index records: word, ",", 6 + 6 hexadecimal digits, one end byte.
constexpr std::size_t kIndexTail = 14;
// Block records: 6 + 2 hexadecimal digits, one separator byte, word, ";".
constexpr std::size_t kBlockHead = 9;
// The farthest a file's numbers reach: an area base, an offset from it and
// a length, each at most six hexadecimal digits. Bytes beyond are never read.
constexpr std::size_t kReachableBytes = 3 * 0xFFFFFFul;

// The value of each byte as a hexadecimal digit, -1 for the others.
struct HexTable {
  signed char value[256];
  constexpr HexTable() : value() {
    for (int c = 0; c < 256; ++c) value[c] = -1;
    for (int c = '0'; c <= '9'; ++c) value[c] = static_cast<signed char>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) value[c] = static_cast<signed char>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c) value[c] = static_cast<signed char>(c - 'A' + 10);
  }
};
constexpr HexTable kHex;

int hexDigit(char c) { return kHex.value[static_cast<unsigned char>(c)]; }

// True when the eight bytes at p are all hexadecimal digits: a byte is one
// when it lies within "0"-"9", or, with the lower-case bit set, within
// "a"-"f". Checked for all eight at once where the processor can.
bool eightHexDigits(const char* p) {
#if defined(__SSE2__)
  __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  __m128i digit = _mm_sub_epi8(b, _mm_set1_epi8('0'));
  __m128i letter = _mm_sub_epi8(_mm_or_si128(b, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
  __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit);
  __m128i isLetter = _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(5)), letter);
  return (_mm_movemask_epi8(_mm_or_si128(isDigit, isLetter)) & 0xFF) == 0xFF;
#else
  int bad = 0;
  for (int i = 0; i < 8; ++i) bad |= hexDigit(p[i]);
  return bad >= 0;
#endif
}

// Widths of the twelve header numbers and their offsets in the header.
struct HeaderSlot { int at, width; };
constexpr HeaderSlot kHeaderSlots[kHeaderFieldCount] = {
    {0, 6}, {6, 6}, {12, 6}, {18, 6}, {24, 6}, {30, 6},
    {36, 6}, {42, 6}, {48, 6}, {54, 1}, {55, 1}, {92, 6}};

// The position of the first `byte` in data[from, size), or size. Words and
// entries are a few bytes long, so one 16-byte comparison usually finds it;
// a call to memchr for each would cost more than the search itself.
std::size_t findByte(const char* data, std::size_t from, std::size_t size, char byte) {
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(byte);
  for (; from + 16 <= size; from += 16) {
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, wanted)));
    if (mask) return from + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#endif
  while (from < size && data[from] != byte) ++from;
  return from;
}

// Asks for every cache line of a block or an entry at once. Scanning
// records is a chain of dependent reads, so without this each line not yet
// in the cache would be waited for in turn. Blocks and entries are small;
// a corrupt length asks for no more than the first few kilobytes.
void prefetch(std::string_view bytes, std::size_t most = 4096) {
  constexpr std::size_t kLine = 64;
  std::size_t n = bytes.size() < most ? bytes.size() : most;
  for (std::size_t i = 0; i < n; i += kLine) __builtin_prefetch(bytes.data() + i);
}

using IndexView = DictionaryFile::IndexView;
using WordSpan = DictionaryFile::WordSpan;

// Finds the index records in `buf` (which starts at file position `at`)
// from its start until the bytes consumed reach its length. A record's word
// runs from its first byte up to the first "," after that byte; the two
// numbers follow the comma and the next record starts 14 bytes after it. A
// record without its comma, with digits that are not hexadecimal, or that
// runs past the buffer ends the scan. True when whole records filled it.
bool scanIndexRecords(std::string_view buf, std::size_t at, std::vector<IndexView>& out) {
  out.clear();
  std::size_t pos = 0;
  while (pos < buf.size()) {
    std::size_t comma = findByte(buf.data(), pos + 1, buf.size(), ',');
    if (comma >= buf.size() || comma + kIndexTail > buf.size()) return false;
    long offset = decodeHexField(buf.data() + comma + 1, 6);
    long length = decodeHexField(buf.data() + comma + 7, 6);
    if (offset < 0 || length < 0) return false;
    out.push_back({leadingKeyUtf8(buf.substr(pos, comma - pos)),
                   {static_cast<std::uint32_t>(at + pos), static_cast<std::uint32_t>(comma - pos)},
                   static_cast<int>(offset), static_cast<int>(length)});
    pos = comma + kIndexTail;
  }
  return true;
}

// Finds the block records in `buf` (at file position `at`) until the bytes
// consumed reach its length, or `most` records were found: entry offset (6
// digits), entry length (2), one skipped byte, the word up to the first ";"
// after its first byte. Only where each word lies is kept; its numbers are
// read when the record is used. A record that runs past the buffer or has
// bad digits ends the scan; the records before it stay. True when whole
// records filled the buffer (or the scan stopped at `most`).
bool scanBlockRecords(std::string_view buf, std::size_t at, std::size_t most, std::vector<WordSpan>& out) {
  out.clear();
  const char* data = buf.data();
  const std::size_t size = buf.size();
  std::size_t pos = 0;
  while (pos < size && out.size() < most) {
    std::size_t wordAt = pos + kBlockHead;
    if (wordAt >= size) return false;
    std::size_t semi = findByte(data, wordAt + 1, size, ';');
    if (semi >= size || !eightHexDigits(data + pos)) return false;
    out.push_back({static_cast<std::uint32_t>(at + wordAt), static_cast<std::uint32_t>(semi - wordAt)});
    pos = semi + 1;
  }
  return true;
}

}  // namespace

long decodeHexField(const char* p, int width) {
  long value = 0;
  for (int i = 0; i < width; ++i) {
    int d = hexDigit(p[i]);
    if (d < 0) return -1;
    value = value * 16 + d;
  }
  return value;
}

// Never more units than bytes: the room is made once and cut to fit.
void appendUtf8AsUtf16(std::string_view utf8, std::u16string& out) {
  std::size_t at = out.size();
  out.resize(at + utf8.size());
  out.resize(at + decodeUtf8To(utf8, out.data() + at));
}

DictionaryFile::~DictionaryFile() { close(); }

// Maps the file, reads and checks the header, and finds the records of the
// two indexes. A short or non-hexadecimal header leaves the object closed.
// An index that lies outside the file or is cut short keeps the records
// read before the fault (none when it lies outside), and indexComplete()
// says so; the other language still works.
bool DictionaryFile::open(const std::string& path) {
  close();
  if (!file_.open(path, kReachableBytes)) return false;
  const char* head = file_.data();
  bool ok = file_.size() >= static_cast<std::size_t>(kHeaderSize);
  int numbers[kHeaderFieldCount];
  for (int i = 0; ok && i < kHeaderFieldCount; ++i) {
    long v = decodeHexField(head + kHeaderSlots[i].at, kHeaderSlots[i].width);
    ok = v >= 0;
    numbers[i] = static_cast<int>(v);
  }
  if (!ok) {
    file_.close();
    return false;
  }
  open_ = true;
  std::memcpy(header_, numbers, sizeof header_);
  LargeDictionary = isLarge();
  enIndexComplete_ = loadIndex(header_[HEADER_EN_INDEX_OFFSET], header_[HEADER_EN_INDEX_LENGTH], enIndex_);
  zhIndexComplete_ = loadIndex(header_[HEADER_ZH_INDEX_OFFSET], header_[HEADER_ZH_INDEX_LENGTH], zhIndex_);
  return true;
}

void DictionaryFile::close() {
  file_.close();
  open_ = false;
  std::memset(header_, 0, sizeof header_);
  enIndex_ = {};
  zhIndex_ = {};
  view_ = {};
  enBlock_.clear();
  zhBlock_.clear();
  suggestionCount_ = 0;
  enIndexComplete_ = zhIndexComplete_ = false;
}

// The `length` bytes at `offset`, only when the whole range lies inside the
// file.
bool DictionaryFile::range(long offset, long length, std::string_view& out) const {
  out = {};
  const long size = static_cast<long>(file_.size());
  if (!open_ || offset < 0 || length < 0 || offset > size || length > size - offset) return false;
  out = file_.bytes().substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
  return true;
}

bool DictionaryFile::loadIndex(int offset, int length, Index& index) {
  index = {};
  std::string_view buf;
  if (!range(offset, length, buf)) return false;
  bool whole = scanIndexRecords(buf, static_cast<std::size_t>(offset), index.records);
  index.records.shrink_to_fit();
  return whole;
}

std::vector<IndexRecord> DictionaryFile::index(Direction d) const {
  const std::vector<IndexView>& records = views(d).records;
  std::vector<IndexRecord> out(records.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    const IndexView& v = records[i];
    appendUtf8AsUtf16(wordOf(v.word), out[i].word);
    out[i].offset = v.offset;
    out[i].length = v.length;
  }
  return out;
}

// Finds the records of a block where it lies, into view_ (its first `most`
// records only, when asked). An empty view when the block lies outside the
// file.
bool DictionaryFile::viewBlock(Direction d, int offset, int length, std::size_t most) {
  std::string_view buf;
  if (!blockBytes(d, offset, length, buf)) {
    view_.clear();
    return false;
  }
  prefetch(buf);
  return scanBlockRecords(buf, static_cast<std::size_t>(buf.data() - file_.data()), most, view_);
}

// The bytes of a block, only when it lies inside the file.
bool DictionaryFile::blockBytes(Direction d, int offset, int length, std::string_view& out) const {
  long at = header_[d == DIRECTION_CHINESE ? HEADER_ZH_BLOCK_BASE : HEADER_EN_BLOCK_BASE] + static_cast<long>(offset);
  return range(at, length, out);
}

// Asks for the first lines of a block that a lookup may read next, so that
// they arrive while the block before it is searched instead of after.
void DictionaryFile::prefetchBlockStart(Direction d, int offset, int length) const {
  constexpr std::size_t kStartBytes = 512;
  std::string_view buf;
  if (blockBytes(d, offset, length, buf)) prefetch(buf, kStartBytes);
}

// Blocks written by lxd hold a few dozen records; the room a corrupt length
// made the view take is given back at once instead of being kept.
void DictionaryFile::releaseLargeView() {
  if (view_.capacity() > kKeptViewRecords) {
    view_.clear();
    view_.shrink_to_fit();
  }
}

// The decoded block list; the strings of the list are reused so that a
// walk over many blocks allocates little.
bool DictionaryFile::readBlock(Direction d, int offset, int length) {
  std::vector<BlockRecord>& list = d == DIRECTION_CHINESE ? zhBlock_ : enBlock_;
  bool whole = viewBlock(d, offset, length);
  list.resize(view_.size());
  for (std::size_t i = 0; i < view_.size(); ++i) {
    list[i].word.clear();
    appendUtf8AsUtf16(wordOf(view_[i]), list[i].word);
    numbersOf(view_[i], list[i].offset, list[i].length);
  }
  releaseLargeView();
  return whole;
}

bool DictionaryFile::readEnglishBlock(int offset, int length) {
  return readBlock(DIRECTION_ENGLISH, offset, length);
}

bool DictionaryFile::readChineseBlock(int offset, int length) {
  return readBlock(DIRECTION_CHINESE, offset, length);
}

// Reads an entry text. The bytes end at the first zero byte, as the text
// was always read as a zero-terminated string.
bool DictionaryFile::readEntry(Direction d, int offset, int length, std::u16string& out) {
  out.clear();
  long at = header_[d == DIRECTION_CHINESE ? HEADER_ZH_ENTRY_BASE : HEADER_EN_ENTRY_BASE] + static_cast<long>(offset);
  std::string_view bytes;
  if (!range(at, length, bytes)) return false;
  prefetch(bytes);
  bytes = bytes.substr(0, findByte(bytes.data(), 0, bytes.size(), '\0'));
  out.reserve(bytes.size());
  appendUtf8AsUtf16(bytes, out);
  if (d == DIRECTION_ENGLISH) applyPhoneticCode(out);
  return true;
}

bool DictionaryFile::readEnglishEntry(int offset, int length, std::u16string& out) {
  return readEntry(DIRECTION_ENGLISH, offset, length, out);
}

bool DictionaryFile::readChineseEntry(int offset, int length, std::u16string& out) {
  return readEntry(DIRECTION_CHINESE, offset, length, out);
}

std::size_t DictionaryFile::indexMemory() const {
  std::size_t bytes = 0;
  for (const Index* index : {&enIndex_, &zhIndex_})
    bytes += index->records.capacity() * sizeof(IndexView);
  return bytes;
}

// The scan checked the eight digits before the separator byte, so they are
// read without checking again.
void DictionaryFile::numbersOf(WordSpan w, int& offset, int& length) const {
  const char* head = file_.data() + w.at - kBlockHead;
  int value = 0;
  for (int i = 0; i < 6; ++i) value = value * 16 + hexDigit(head[i]);
  offset = value;
  length = hexDigit(head[6]) * 16 + hexDigit(head[7]);
}

// The letter code: the ASCII letters (and two marks) that stand for
// phonetic symbols inside the slashes of an English entry.
static char16_t phoneticSymbol(char16_t c) {
  switch (c) {
    case u'.': return u',';
    case u'`': return u'\'';
    case u'A': return 0x00E6;
    case u'B': return 0x0251;
    case u'E': return 0x0259;
    case u'F': return 0x0283;
    case u'G': return 0x0292;
    case u'J': return 0x028A;
    case u'N': return 0x014B;
    case u'O': return 0x0254;
    case u'R': return 0x028C;
    case u'T': return 0x00F0;
    case u'X': return 0x0454;
    case u'Y': return 0x0259;
    case u'Z': return 0x03B8;
    default: return c;
  }
}

void applyPhoneticCode(std::u16string& text) {
  std::size_t open = text.find(u'/');
  if (open == std::u16string::npos) return;
  text[open] = u'[';
  std::size_t close = text.find(u'/');
  if (close == std::u16string::npos) return;
  text[close] = u']';
  if (close <= 1) return;
  for (std::size_t i = 1; i < close; ++i) text[i] = phoneticSymbol(text[i]);
}

}  // namespace lexora
