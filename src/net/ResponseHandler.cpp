#include "net/ResponseHandler.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace lexora {
namespace {

constexpr std::string_view kHeaderEnd = "\r\n\r\n";
constexpr std::string_view kEndTag = "</lexordict>";
constexpr std::string_view kInterstitialEvent = "<onevent type=\"onenterforward\">";

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The C atoi rules (leading white space, an optional sign, digits) without
// its overflow: the value saturates at the int range.
int parseDecimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = std::min<long long>(value * 10 + (text[i] - '0'), static_cast<long long>(INT_MAX) + 1);
  }
  if (negative) return static_cast<int>(std::max<long long>(-value, INT_MIN));
  return static_cast<int>(std::min<long long>(value, INT_MAX));
}

bool contains(const char* data, int length, std::string_view needle, int from = 0) {
  if (!data || length <= 0) return false;
  const std::string_view hay(data + from, static_cast<std::size_t>(length - from));
  return hay.find(needle) != std::string_view::npos;
}

}  // namespace

ResponseHandler::ResponseHandler() { body_.reserve(kInitialBodyCapacity); }

ResponseHandler::~ResponseHandler() = default;

void ResponseHandler::reset() {
  if (!body_.data()) body_.reserve(kInitialBodyCapacity);
  body_.clear();
  header_.clear();
  headerLength_ = contentLength_ = 0;
  complete_ = headersDone_ = gzipped_ = interstitialChecked_ = chunked_ = failed_ = false;
  chunkSize_ = chunkConsumed_ = 0;
  chunkState_ = kChunkSize;
}

ResponseHandler::DataResult ResponseHandler::onData(const char* bytes, int length) {
  if (!bytes) return DataResult::NoBlock;
  if (length <= 0) return DataResult::Taken;
  if (failed_) return DataResult::PastBound;
  return headersDone_ ? takeBodyBlock(bytes, length) : takeHeaderBlock(bytes, length);
}

void ResponseHandler::onError() {}

void ResponseHandler::onClosed() {
  if (endsWithClose()) onComplete();
}

std::string_view ResponseHandler::headerSection() const {
  if (!headersDone_) return {};
  return header_.view().substr(0, static_cast<std::size_t>(headerLength_));
}

ResponseHandler::DataResult ResponseHandler::fail() {
  failed_ = true;
  return DataResult::PastBound;
}

// Collects header bytes until the blank line. Only the header section itself
// is kept in the header buffer (so it stays within its bound); the bytes of
// the block after the blank line are the first part of the body.
ResponseHandler::DataResult ResponseHandler::takeHeaderBlock(const char* bytes, int length) {
  const int old = static_cast<int>(header_.size());
  const int take = std::min(length, kMaxHeaderBytes - old);
  if (!header_.append({bytes, static_cast<std::size_t>(take)})) return fail();

  const int from = std::max(0, old - 3);
  const std::size_t at = header_.view().substr(static_cast<std::size_t>(from)).find(kHeaderEnd);
  if (at == std::string_view::npos) return header_.size() >= static_cast<std::size_t>(kMaxHeaderBytes) ? fail() : DataResult::Taken;

  headerLength_ = from + static_cast<int>(at) + static_cast<int>(kHeaderEnd.size());
  header_.resize(static_cast<std::size_t>(headerLength_));
  readHeaderFields();
  headersDone_ = true;
  body_.clear();
  if (failed_) return DataResult::PastBound;

  const int bodyStart = headerLength_ - old;  // at least 1: the blank line ends in this block
  const char* first = bytes + bodyStart;
  const int firstLength = length - bodyStart;
  if (chunked_) {
    chunkState_ = kChunkSize;
    chunkSize_ = chunkConsumed_ = 0;
    return decodeChunks(first, firstLength);
  }
  if (!appendBody(first, firstLength)) return fail();
  if (contentLength_ >= 0) {
    complete_ = bodyLength() >= contentLength_;
  } else {
    complete_ = bodyHasEndTag(0);
  }
  return DataResult::Taken;
}

bool ResponseHandler::headerHas(std::string_view text) const {
  return headerSection().find(text) != std::string_view::npos;
}

// Content-Length (two spellings only) wins over chunked coding. A declared
// length past the body bound fails the answer at once.
void ResponseHandler::readHeaderFields() {
  const std::string_view section = header_.view();
  std::size_t at = section.find("Content-Length:");
  if (at == std::string_view::npos) at = section.find("Content-length:");
  if (at != std::string_view::npos) {
    std::string_view value = section.substr(at + 15);
    value = value.substr(0, std::min<std::size_t>(value.find("\r\n"), 63));
    contentLength_ = parseDecimal(value);
    if (contentLength_ > kMaxBodyBytes) failed_ = true;
    return;
  }
  contentLength_ = -1;
  chunked_ = section.find("Transfer-Encoding: chunk") != std::string_view::npos ||
             section.find("Transfer-encoding: chunk") != std::string_view::npos;
}

ResponseHandler::DataResult ResponseHandler::takeBodyBlock(const char* bytes, int length) {
  if (complete_) return DataResult::Taken;
  if (chunked_) return decodeChunks(bytes, length);
  const int old = bodyLength();
  if (!appendBody(bytes, length)) return fail();
  if (contentLength_ >= 0) {
    complete_ = bodyLength() >= contentLength_;
  } else {
    complete_ = bodyHasEndTag(std::max(0, old - static_cast<int>(kEndTag.size()) + 1));
  }
  return DataResult::Taken;
}

bool ResponseHandler::appendBody(const char* bytes, int length) {
  if (length <= 0) return true;
  return body_.append({bytes, static_cast<std::size_t>(length)});
}

bool ResponseHandler::bodyHasEndTag(int searchFrom) const {
  return contains(body_.data(), bodyLength(), kEndTag, std::min(searchFrom, bodyLength()));
}

// The chunk decoder. It keeps its state between blocks: a size line, its
// extension, the data and the CR LF after the data may each be split
// anywhere. A size above the body bound fails the answer.
ResponseHandler::DataResult ResponseHandler::decodeChunks(const char* bytes, int length) {
  int i = 0;
  while (i < length && !complete_) {
    switch (chunkState_) {
      case kChunkSize: {
        const int digit = hexValue(bytes[i]);
        if (digit >= 0) {
          if (chunkSize_ > (kMaxBodyBytes - digit) / 16) return fail();
          chunkSize_ = chunkSize_ * 16 + digit;
          ++i;
        } else if (chunkSize_ == 0) {
          complete_ = true;
        } else {
          chunkState_ = kChunkSizeLineEnd;
        }
        break;
      }
      case kChunkSizeLineEnd: {
        const void* cr = std::memchr(bytes + i, '\r', static_cast<std::size_t>(length - i));
        if (!cr) return DataResult::Taken;
        i = static_cast<int>(static_cast<const char*>(cr) - bytes) + 1;
        chunkState_ = kChunkLf;
        break;
      }
      case kChunkLf:
        chunkState_ = bytes[i++] == '\n' ? kChunkData : kChunkSizeLineEnd;
        break;
      case kChunkData: {
        const int take = std::min(chunkSize_ - chunkConsumed_, length - i);
        if (!appendBody(bytes + i, take)) return fail();
        i += take;
        chunkConsumed_ += take;
        if (chunkConsumed_ == chunkSize_) chunkState_ = kChunkDataEnd;
        break;
      }
      case kChunkDataEnd:
        if (length - i >= 2) {
          i += 2;
          chunkSize_ = chunkConsumed_ = 0;
          chunkState_ = kChunkSize;
        } else {
          i += 1;
          chunkState_ = kChunkDataEndSecond;
        }
        break;
      case kChunkDataEndSecond:
        ++i;
        chunkSize_ = chunkConsumed_ = 0;
        chunkState_ = kChunkSize;
        break;
    }
  }
  return DataResult::Taken;
}

bool ResponseHandler::isOperatorInterstitial() {
  if (interstitialChecked_ || !body_.data() || !headersDone_) return false;
  interstitialChecked_ = true;
  return contains(body_.data(), bodyLength(), kInterstitialEvent);
}

// Undoes gzip when the header section declares it. The output size is the
// one the gzip member stores in its last four bytes, capped at 8 MiB (20
// times the input when the stored size is larger than that). A body too
// short to hold a stored size cannot be inflated and becomes empty. Runs at
// most once per answer.
void ResponseHandler::onComplete() {
  if (gzipped_) return;
  if (!headerHas("Content-Encoding: gzip") && !headerHas("Content-encoding: gzip")) return;
  gzipped_ = true;
  const int n = body_.data() ? bodyLength() : 0;
  long long size = 0;
  if (n >= 4) {
    const auto* tail = reinterpret_cast<const unsigned char*>(body_.data() + n - 4);
    size = tail[0] | (tail[1] << 8) | (tail[2] << 16) | (static_cast<std::uint32_t>(tail[3]) << 24);
    if (size > kMaxInflatedBytes) size = std::min<long long>(20LL * n, kMaxInflatedBytes);
  }
  // Zeroed room of the output size, cut back to what the stream produced.
  platform::BoundedBuffer out(kMaxBodyBytes);
  if (!out.resize(static_cast<std::size_t>(size))) {
    body_.release();
    contentLength_ = 0;
    return;
  }
  int produced = 0;
  if (n >= 4) {
    inflateBody(reinterpret_cast<const unsigned char*>(body_.data()), n,
                reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(size), &produced);
  }
  out.resize(static_cast<std::size_t>(produced));
  body_ = std::move(out);
  contentLength_ = produced;
}

// One input byte and one output byte per inflate call, so that decoding
// stops exactly at the output limit. A data error gets one more try after
// feeding a bare zlib header; anything else ends the stream with what was
// produced so far.
int ResponseHandler::inflateBody(const unsigned char* input, int inputLength, unsigned char* output,
                                 int outputLimit, int* produced) {
  *produced = 0;
  z_stream stream{};
  if (inflateInit2(&stream, 47) != Z_OK) return -1;
  int result = 0;
  while (stream.total_out < static_cast<uLong>(outputLimit) && stream.total_in < static_cast<uLong>(inputLength)) {
    stream.next_in = const_cast<unsigned char*>(input) + stream.total_in;
    stream.avail_in = 1;
    stream.next_out = output + stream.total_out;
    stream.avail_out = 1;
    const int rc = inflate(&stream, Z_NO_FLUSH);
    if (rc == Z_STREAM_END) break;
    if (rc == Z_OK) continue;
    if (rc == Z_DATA_ERROR) {
      static const unsigned char kZlibHeader[] = {0x78, 0x01};
      const uLong consumedBefore = stream.total_in;
      stream.next_in = const_cast<unsigned char*>(kZlibHeader);
      stream.avail_in = 2;
      const int retry = inflate(&stream, Z_NO_FLUSH);
      stream.total_in = consumedBefore;
      if (retry == Z_OK) continue;
    }
    result = -1;
    break;
  }
  *produced = static_cast<int>(stream.total_out);
  if (inflateEnd(&stream) != Z_OK) return -1;
  return result;
}

}  // namespace lexora
