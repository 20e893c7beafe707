// The receiver of one server answer at a time.
//
// The worker hands a handler the raw bytes of the TCP stream block by block.
// The handler splits off the header section, finds where the answer ends
// (Content-Length, chunked coding, the "</lexordict>" end tag, or the server
// closing), removes chunking on the way and, on completion, undoes gzip.
// Subclasses act on the decoded body by overriding onComplete (and onError
// where a failure must be reported); they call ResponseHandler::onComplete
// first to get the body inflated.
//
// One handler serves any number of answers: reset() is called before each
// (re)send. All operations run on the network worker thread; the owner must
// not touch the handler while a request that uses it is in flight.
//
// Bounds: the header section may hold at most kMaxHeaderBytes, the body at
// most kMaxBodyBytes, and an inflated body at most kMaxInflatedBytes. An
// answer past a bound fails: onData returns PastBound, failed() turns true and the
// worker ends the request through onError.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/bounded_buffer.h"

namespace lexora {

class ResponseHandler {
public:
  static constexpr int kMaxHeaderBytes = 64 * 1024;
  static constexpr int kMaxBodyBytes = 16 * 1024 * 1024;
  static constexpr int kMaxInflatedBytes = 0x800000;
  static constexpr int kInitialBodyCapacity = 4096;

  ResponseHandler();
  virtual ~ResponseHandler();
  ResponseHandler(const ResponseHandler&) = delete;
  ResponseHandler& operator=(const ResponseHandler&) = delete;

  // Forgets the previous answer; the buffers' storage is kept.
  virtual void reset();
  // What became of a received block.
  enum class DataResult { PastBound = -1, NoBlock = 0, Taken = 1 };
  // Takes one received block: NoBlock for a null block, PastBound when the
  // answer has gone past a bound (see above), else Taken.
  virtual DataResult onData(const char* bytes, int length);
  // The request failed (connect, send, time-out, bound). Base: nothing.
  virtual void onError();
  // The answer is complete. Base: undoes gzip content coding in place.
  virtual void onComplete();
  // The server closed an answer that ends with the connection (see
  // endsWithClose). Base: completes it.
  virtual void onClosed();

  // True, once per answer, when the first look at the body finds the WML
  // event of an operator gateway's own page.
  bool isOperatorInterstitial();

  bool complete() const { return complete_; }
  bool failed() const { return failed_; }
  bool headersDone() const { return headersDone_; }
  // Whether the server closing the connection now ends this answer whole:
  // its header section is in and it announced neither a length nor
  // chunking. Any other answer that ends with the connection is cut short.
  bool endsWithClose() const { return headersDone_ && !failed_ && !chunked_ && contentLength_ < 0; }
  bool gzipped() const { return gzipped_; }
  int contentLength() const { return contentLength_; }
  // The decoded body, followed by a zero byte; null only when an inflate
  // buffer could not be had.
  char* body() { return body_.data(); }
  const char* body() const { return body_.data(); }
  int bodyLength() const { return static_cast<int>(body_.size()); }
  // The header section up to and including its blank line (empty before).
  std::string_view headerSection() const;

  // Inflates a zlib or gzip stream one input byte and one output byte at a
  // time into at most `outputLimit` bytes. Returns 0 (and the bytes produced
  // in `produced`, kept also when the stream breaks off) or -1.
  static int inflateBody(const unsigned char* input, int inputLength, unsigned char* output,
                         int outputLimit, int* produced);

private:
  enum ChunkState { kChunkSize, kChunkSizeLineEnd, kChunkLf, kChunkData, kChunkDataEnd, kChunkDataEndSecond };

  DataResult takeHeaderBlock(const char* bytes, int length);
  DataResult takeBodyBlock(const char* bytes, int length);
  void readHeaderFields();
  bool headerHas(std::string_view text) const;
  DataResult decodeChunks(const char* bytes, int length);
  bool appendBody(const char* bytes, int length);
  bool bodyHasEndTag(int searchFrom) const;
  DataResult fail();

  bool complete_ = false;
  bool headersDone_ = false;
  bool gzipped_ = false;
  bool interstitialChecked_ = false;
  bool chunked_ = false;
  bool failed_ = false;
  int contentLength_ = 0;
  int headerLength_ = 0;
  int chunkSize_ = 0;
  int chunkConsumed_ = 0;
  ChunkState chunkState_ = kChunkSize;
  platform::BoundedBuffer body_{kMaxBodyBytes};
  platform::BoundedBuffer header_{kMaxHeaderBytes};
};

}  // namespace lexora
