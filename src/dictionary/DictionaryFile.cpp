#include "dictionary/DictionaryFile.h"

#include <cstring>

#include "platform/text.h"

namespace lexora {

bool LargeDictionary = false;

namespace {

// Index records: word, ",", 6 + 6 hexadecimal digits, one end byte.
constexpr std::size_t kIndexTail = 14;
// Block records: 6 + 2 hexadecimal digits, one separator byte, word, ";".
constexpr std::size_t kBlockHead = 9;

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Widths of the twelve header numbers and their offsets in the header.
struct HeaderSlot { int at, width; };
constexpr HeaderSlot kHeaderSlots[kHeaderFieldCount] = {
    {0, 6}, {6, 6}, {12, 6}, {18, 6}, {24, 6}, {30, 6},
    {36, 6}, {42, 6}, {48, 6}, {54, 1}, {55, 1}, {92, 6}};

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

// UTF-8 to UTF-16 with an ASCII fast path; headwords are mostly ASCII and
// this runs for every record of every block read.
void appendUtf8AsUtf16(std::string_view utf8, std::u16string& out) {
  const char* p = utf8.data();
  const char* end = p + utf8.size();
  while (p < end) {
    auto c = static_cast<unsigned char>(*p);
    if (c < 0x80) {
      out.push_back(c);
      ++p;
      continue;
    }
    char32_t cp = platform::text::decodeUtf8(p, end);
    if (cp < 0x10000) {
      out.push_back(static_cast<char16_t>(cp));
    } else {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
  }
}

// Reads index records from the start of `buf` until the bytes consumed reach
// its length. A record's word runs from its first byte up to the first ","
// after that byte; the two numbers follow the comma and the next record
// starts 14 bytes after it. A record without its comma, with digits that are
// not hexadecimal, or that runs past the buffer ends the parse.
bool parseIndexRecords(std::string_view buf, std::vector<IndexRecord>& out) {
  out.clear();
  std::size_t pos = 0;
  while (pos < buf.size()) {
    std::size_t comma = buf.find(',', pos + 1);
    if (comma == std::string_view::npos || comma + kIndexTail > buf.size()) return false;
    long offset = decodeHexField(buf.data() + comma + 1, 6);
    long length = decodeHexField(buf.data() + comma + 7, 6);
    if (offset < 0 || length < 0) return false;
    IndexRecord r;
    appendUtf8AsUtf16(buf.substr(pos, comma - pos), r.word);
    r.offset = static_cast<int>(offset);
    r.length = static_cast<int>(length);
    out.push_back(std::move(r));
    pos = comma + kIndexTail;
  }
  return true;
}

// Reads block records from the start of `buf` until the bytes consumed reach
// its length: entry offset (6 digits), entry length (2), one skipped byte,
// the word up to the first ";" after its first byte. The strings of `out`
// are reused so that a lookup normally allocates nothing. A record that runs
// past the buffer or has bad digits ends the parse.
bool parseBlockRecords(std::string_view buf, std::vector<BlockRecord>& out) {
  std::size_t count = 0;
  std::size_t pos = 0;
  bool whole = true;
  while (pos < buf.size()) {
    std::size_t wordAt = pos + kBlockHead;
    std::size_t semi = wordAt < buf.size() ? buf.find(';', wordAt + 1) : std::string_view::npos;
    if (semi == std::string_view::npos) { whole = false; break; }
    long offset = decodeHexField(buf.data() + pos, 6);
    long length = decodeHexField(buf.data() + pos + 6, 2);
    if (offset < 0 || length < 0) { whole = false; break; }
    if (count == out.size()) out.emplace_back();
    BlockRecord& r = out[count++];
    r.word.clear();
    appendUtf8AsUtf16(buf.substr(wordAt, semi - wordAt), r.word);
    r.offset = static_cast<int>(offset);
    r.length = static_cast<int>(length);
    pos = semi + 1;
  }
  out.resize(count);
  return whole;
}

DictionaryFile::~DictionaryFile() { close(); }

// Opens the file, reads and checks the header, and loads the two indexes.
// A short or non-hexadecimal header leaves the object closed. An index that
// lies outside the file or is cut short keeps the records read before the
// fault (none when it lies outside), and indexComplete() says so; the other
// language still works.
bool DictionaryFile::open(const std::string& path) {
  close();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  // Every read is one whole block or entry: stdio's own buffer would only
  // copy the bytes twice.
  std::setvbuf(f, nullptr, _IONBF, 0);
  char head[kHeaderSize];
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  long size = ok ? std::ftell(f) : -1;
  ok = ok && size >= kHeaderSize && std::fseek(f, 0, SEEK_SET) == 0 &&
       std::fread(head, 1, kHeaderSize, f) == static_cast<std::size_t>(kHeaderSize);
  int numbers[kHeaderFieldCount];
  for (int i = 0; ok && i < kHeaderFieldCount; ++i) {
    long v = decodeHexField(head + kHeaderSlots[i].at, kHeaderSlots[i].width);
    ok = v >= 0;
    numbers[i] = static_cast<int>(v);
  }
  if (!ok) {
    std::fclose(f);
    return false;
  }
  file_ = f;
  fileSize_ = size;
  std::memcpy(header_, numbers, sizeof header_);
  LargeDictionary = isLarge();
  enIndexComplete_ = loadIndex(header_[HEADER_EN_INDEX_OFFSET], header_[HEADER_EN_INDEX_LENGTH], enIndex_);
  zhIndexComplete_ = loadIndex(header_[HEADER_ZH_INDEX_OFFSET], header_[HEADER_ZH_INDEX_LENGTH], zhIndex_);
  return true;
}

void DictionaryFile::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  fileSize_ = 0;
  std::memset(header_, 0, sizeof header_);
  enIndex_.clear();
  zhIndex_.clear();
  enBlock_.clear();
  zhBlock_.clear();
  suggestions_.clear();
  enIndexComplete_ = zhIndexComplete_ = false;
  buffer_.clear();
  buffer_.shrink_to_fit();
}

// Reads `length` bytes at `offset` into `out`, only when the whole range
// lies inside the file.
bool DictionaryFile::readAt(long offset, int length, std::string& out) {
  out.clear();
  if (!file_ || offset < 0 || length < 0 || offset > fileSize_ || length > fileSize_ - offset) {
    return false;
  }
  out.resize(static_cast<std::size_t>(length));
  if (length == 0) return true;
  if (std::fseek(file_, offset, SEEK_SET) != 0 ||
      std::fread(out.data(), 1, out.size(), file_) != out.size()) {
    out.clear();
    return false;
  }
  return true;
}

bool DictionaryFile::loadIndex(int offset, int length, std::vector<IndexRecord>& index) {
  index.clear();
  std::string buf;
  if (!readAt(offset, length, buf)) return false;
  bool whole = parseIndexRecords(buf, index);
  index.shrink_to_fit();
  return whole;
}

bool DictionaryFile::readBlock(Direction d, int offset, int length) {
  std::vector<BlockRecord>& list = d == DIRECTION_CHINESE ? zhBlock_ : enBlock_;
  long base = header_[d == DIRECTION_CHINESE ? HEADER_ZH_BLOCK_BASE : HEADER_EN_BLOCK_BASE];
  if (!readAt(base + offset, length, buffer_)) {
    list.clear();
    return false;
  }
  bool whole = parseBlockRecords(buffer_, list);
  releaseLargeBuffer();
  return whole;
}

// Blocks and entries written by lxd are small; the room a corrupt length
// made the buffer take is given back at once instead of being kept.
void DictionaryFile::releaseLargeBuffer() {
  if (buffer_.capacity() > kKeptBufferBytes) {
    buffer_.clear();
    buffer_.shrink_to_fit();
  }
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
  long base = header_[d == DIRECTION_CHINESE ? HEADER_ZH_ENTRY_BASE : HEADER_EN_ENTRY_BASE];
  if (!readAt(base + offset, length, buffer_)) return false;
  std::string_view bytes(buffer_);
  bytes = bytes.substr(0, bytes.find('\0'));
  appendUtf8AsUtf16(bytes, out);
  releaseLargeBuffer();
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
  for (const auto* index : {&enIndex_, &zhIndex_}) {
    bytes += index->capacity() * sizeof(IndexRecord);
    for (const IndexRecord& r : *index) {
      // Words longer than the string's inline room live on the heap.
      if (r.word.capacity() > std::u16string().capacity()) {
        bytes += (r.word.capacity() + 1) * sizeof(char16_t);
      }
    }
  }
  return bytes;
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
