// The answer decoder fed scripted answers whole, a byte at a time and in
// uneven blocks: framing, chunking, end rules, bounds, gzip and the operator
// page.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GzipFixture.h"
#include "net/ResponseHandler.h"

namespace lexora {
namespace {

using testing::gzipOf;
using testing::withStoredSize;

using Result = ResponseHandler::DataResult;

// Feeds `answer` in blocks of `step` bytes (0 = whole); the worst result.
Result feed(ResponseHandler& h, const std::string& answer, std::size_t step = 0) {
  // An empty answer leaves step at 0, but then the loop does not run at all, so it cannot hang.
  if (step == 0) step = answer.size();
  Result worst = Result::Taken;
  for (std::size_t at = 0; at < answer.size(); at += step) {
    const std::string block = answer.substr(at, step);
    // std::min keeps the worse result, which relies on PastBound comparing lower than Taken.
    // Feeding goes on after a failure, so later blocks also reach a handler that has already
    // failed.
    worst = std::min(worst, h.onData(block.data(), static_cast<int>(block.size())));
  }
  return worst;
}

// The expected state after the last byte. complete is what the handler can tell from the bytes
// alone, before the connection ends.
struct FramingCase {
  const char* name;
  std::string answer;
  bool complete;
  std::string body;
};

const std::vector<FramingCase>& framingCases() {
  // Chunk sizes are hexadecimal: 1A is 26, the length of the alphabet that follows, and the
  // extension after the semicolon is skipped. A size line without digits counts as 0 and ends the
  // body, so xyz is dropped. A length that cannot be parsed also counts as 0. With neither a
  // length nor chunking, the closing lexordict tag completes the answer.
  static const std::vector<FramingCase> cases = {
      {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", true, "hello"},
      {"second length spelling", "HTTP/1.1 200 OK\r\nContent-length:  3\r\n\r\nabc", true, "abc"},
      {"zero length", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", true, ""},
      {"unparsable length", "HTTP/1.1 200 OK\r\nContent-Length: x\r\n\r\n", true, ""},
      {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nWiki\r\n5\r\npedia\r\n0\r\n\r\n",
       true, "Wikipedia"},
      {"chunk extension", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1A;name=x\r\n"
                          "abcdefghijklmnopqrstuvwxyz\r\n0\r\n\r\n",
       true, "abcdefghijklmnopqrstuvwxyz"},
      {"size line without digits", "HTTP/1.1 200 OK\r\nTransfer-encoding: chunked\r\n\r\n\r\nxyz", true, ""},
      {"length wins over chunking", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\nhello",
       true, "hello"},
      {"lower-case length is not read", "HTTP/1.1 200 OK\r\ncontent-length: 10\r\n\r\n0123456789", false,
       "0123456789"},
      {"end tag", "HTTP/1.1 200 OK\r\n\r\n<lexordict><a/></lexordict>", true, "<lexordict><a/></lexordict>"},
      {"close-delimited", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nsome bytes", false, "some bytes"},
      {"no blank line yet", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n", false, ""},
  };
  return cases;
}

TEST(ResponseHandlerFraming, SameResultForEveryBlockSize) {
  for (const FramingCase& c : framingCases()) {
    // Step 0 feeds the answer whole; 1, 2 and 7 cut line ends, size lines and the end tag at
    // different places.
    for (std::size_t step : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{7}}) {
      ResponseHandler h;
      EXPECT_EQ(feed(h, c.answer, step), Result::Taken) << c.name << " step " << step;
      EXPECT_EQ(h.complete(), c.complete) << c.name << " step " << step;
      // body() has to be non-null even in the case where no blank line has come, since the next
      // check reads the terminator through it.
      EXPECT_EQ(std::string(h.body(), h.bodyLength()), c.body) << c.name << " step " << step;
      EXPECT_EQ(h.body()[h.bodyLength()], '\0') << c.name;
    }
  }
}

TEST(ResponseHandlerFraming, BodyStartsRightAfterTheBlankLineWhereverItWasSplit) {
  const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbody";
  // Both parts are non-empty at each cut. Some cuts fall inside the blank line itself, where the
  // handler must remember how much of CR LF CR LF it has already seen.
  for (std::size_t cut = 1; cut < answer.size(); ++cut) {
    ResponseHandler h;
    feed(h, answer.substr(0, cut));
    feed(h, answer.substr(cut));
    EXPECT_TRUE(h.complete()) << cut;
    EXPECT_EQ(std::string(h.body(), h.bodyLength()), "body") << cut;
    // The header section includes the blank line that ends it.
    EXPECT_EQ(h.headerSection(), "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n");
  }
}

TEST(ResponseHandlerFraming, LaterBlocksAfterALengthAnswerAreIgnoredAndResetServesTheNextAnswer) {
  ResponseHandler h;
  feed(h, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nabcd");
  EXPECT_EQ(std::string(h.body(), h.bodyLength()), "abcd");  // extra bytes of the same block stay
  // The answer was complete with the first block, so a new block adds nothing and the length stays
  // 4.
  feed(h, "more");
  EXPECT_EQ(h.bodyLength(), 4);
  // reset also has to drop the completed state, or the chunked answer that follows would be
  // ignored like the block above.
  h.reset();
  EXPECT_FALSE(h.complete());
  feed(h, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nz\r\n0\r\n\r\n", 3);
  EXPECT_TRUE(h.complete());
  // Built from the pointer alone, so this also fails if the terminator does not sit right after z
  // and bytes of the longer first body show through.
  EXPECT_EQ(std::string(h.body()), "z");
}

TEST(ResponseHandlerFraming, ClosedCompletesOnlyAfterTheHeaderSection) {
  // Counts completions in place of the base onComplete; the base onClosed reaches this override
  // through the virtual call.
  struct Recorder : ResponseHandler {
    int completions = 0;
    void onComplete() override { ++completions; }
  };
  // With no length, chunking or end tag, the closing is what ends this answer, and the part
  // received counts as the body.
  Recorder withHeaders;
  feed(withHeaders, "HTTP/1.1 200 OK\r\n\r\npartial");
  withHeaders.onClosed();
  EXPECT_EQ(withHeaders.completions, 1);
  // No blank line came, so there is no answer to hand on and onClosed must not complete it.
  Recorder withoutHeaders;
  feed(withoutHeaders, "HTTP/1.1 200 OK\r\n");
  withoutHeaders.onClosed();
  EXPECT_EQ(withoutHeaders.completions, 0);
}

TEST(ResponseHandlerBounds, AnswersPastABoundFail) {
  // Twenty F digits need 80 bits and would overflow a 64-bit size. The chunk size 1000001 is
  // 16777217 in decimal, one byte past 16 MiB. The large Content-Length fails on the header alone,
  // before a body byte comes. The last answer has 70 KiB of filler and no blank line.
  const std::string tooManyHex = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFFFFF\r\n";
  const std::string chunkPastBound = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1000001\r\n";
  const std::string lengthPastBound = "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999\r\n\r\n";
  const std::string endlessHeader = "HTTP/1.1 200 OK\r\n" + std::string(70 * 1024, 'h');
  for (const std::string* answer : {&tooManyHex, &chunkPastBound, &lengthPastBound, &endlessHeader}) {
    // Whole and in blocks of 1000 bytes, so the long header passes its bound inside one block and
    // also across several.
    for (std::size_t step : {std::size_t{0}, std::size_t{1000}}) {
      ResponseHandler h;
      EXPECT_EQ(feed(h, *answer, step), Result::PastBound) << answer->substr(0, 60);
      EXPECT_TRUE(h.failed());
      EXPECT_FALSE(h.complete());
      EXPECT_EQ(h.onData("x", 1), Result::PastBound);  // stays failed until reset
    }
  }
}

TEST(ResponseHandlerBounds, CloseDelimitedBodyStopsAtSixteenMebibytes) {
  ResponseHandler h;
  // The header goes in by itself, so that each later block is body only and 16 of them come to
  // exactly 16777216 bytes.
  ASSERT_EQ(feed(h, "HTTP/1.1 200 OK\r\n\r\n"), Result::Taken);
  const std::string mebibyte(1 << 20, 'b');
  Result result = Result::Taken;
  for (int i = 0; i < 16 && result == Result::Taken; ++i)
    result = h.onData(mebibyte.data(), static_cast<int>(mebibyte.size()));
  // The bound is inclusive: a body of exactly this size is taken, and one more byte fails.
  EXPECT_EQ(result, Result::Taken);
  EXPECT_EQ(h.bodyLength(), ResponseHandler::kMaxBodyBytes);
  EXPECT_EQ(h.onData("x", 1), Result::PastBound);
  EXPECT_TRUE(h.failed());
  h.reset();
  EXPECT_FALSE(h.failed());
}

TEST(ResponseHandlerBounds, NullAndEmptyBlocks) {
  ResponseHandler h;
  // A null block is told apart from an empty one. Zero and negative lengths count as nothing to
  // read, so the x behind them is not consumed.
  EXPECT_EQ(h.onData(nullptr, 5), Result::NoBlock);
  EXPECT_EQ(h.onData("x", 0), Result::Taken);
  EXPECT_EQ(h.onData("x", -3), Result::Taken);
  EXPECT_FALSE(h.headersDone());
}

std::string gzipAnswer(const std::string& member, const char* header = "Content-Encoding: gzip") {
  // Compressed data may contain zero bytes, so the member is joined as a std::string and its
  // length comes from size().
  return std::string("HTTP/1.1 200 OK\r\n") + header + "\r\nContent-Length: " + std::to_string(member.size()) +
         "\r\n\r\n" + member;
}

std::string decodedGzip(const std::string& answer) {
  ResponseHandler h;
  // Blocks of 5 bytes split the compressed body many times. The body is read after onComplete, so
  // what the tests compare is the decoded text.
  feed(h, answer, 5);
  EXPECT_TRUE(h.complete());
  h.onComplete();
  EXPECT_TRUE(h.body() != nullptr);
  EXPECT_EQ(h.body()[h.bodyLength()], '\0');
  return std::string(h.body(), h.bodyLength());
}

TEST(ResponseHandlerGzip, StoredSizeDecidesTheOutput) {
  std::string plain;
  // The numbers run 0, 919, 838, 757 and so on, which keeps the text from shrinking to a few
  // bytes. The last line may overshoot, and resize then cuts the text to exactly 3000.
  for (int i = 0; plain.size() < 3000; ++i) plain += "line " + std::to_string(i * 7919 % 1000) + "\n";
  plain.resize(3000);
  const std::string member = gzipOf(plain);
  EXPECT_EQ(decodedGzip(gzipAnswer(member)), plain);
  EXPECT_EQ(decodedGzip(gzipAnswer(member, "Content-encoding: gzip")), plain);
  // A stored size that lies small cuts the output there.
  EXPECT_EQ(decodedGzip(gzipAnswer(withStoredSize(member, 10))), plain.substr(0, 10));
  // One that claims 100 MB gets 20 times the compressed size.
  const std::size_t cap = std::min<std::size_t>(20 * member.size(), plain.size());
  // The limit is the smaller of 20 times the compressed size and 3000. A member of more than 150
  // bytes therefore has room for the whole text, and the false claim cuts nothing off.
  EXPECT_EQ(decodedGzip(gzipAnswer(withStoredSize(member, 100000000))), plain.substr(0, cap));
  // Without the header the body is left as it came.
  EXPECT_EQ(decodedGzip(gzipAnswer(member, "content-encoding: gzip")), member);
}

TEST(ResponseHandlerGzip, BrokenBodiesGiveWhatCouldBeDecoded) {
  const std::string member = gzipOf(std::string(2000, 'q'));
  EXPECT_EQ(decodedGzip(gzipAnswer("ab")), "");  // too short to hold a stored size
  EXPECT_EQ(decodedGzip(gzipAnswer("")), "");
  // The last four bytes would read as a huge stored size, yet nothing can be decoded, so the
  // result is empty and not that long.
  EXPECT_EQ(decodedGzip(gzipAnswer(std::string(64, '\x5a'))), "");  // not a gzip stream at all
  // The first half of the member followed by its last four bytes: the compressed data breaks off,
  // while the stored size still says 2000.
  const std::string cut = member.substr(0, member.size() / 2) + member.substr(member.size() - 4);
  const std::string partial = decodedGzip(gzipAnswer(cut));
  // How much comes out before the break depends on the compressed data, so the test pins an upper
  // limit and the content but no exact length.
  EXPECT_LE(partial.size(), 2000u);
  EXPECT_EQ(partial, std::string(partial.size(), 'q'));
}

TEST(ResponseHandlerGzip, ChunkedGzipAnswer) {
  const std::string member = gzipOf("<lexordict>gz</lexordict>");
  std::string answer = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Encoding: gzip\r\n\r\n";
  char size[16];
  // Chunk sizes are sent in hexadecimal, hence %zx. The stored size has to be read from the end of
  // the joined body, not from the end of the raw answer, which closes with the zero chunk.
  std::snprintf(size, sizeof size, "%zx\r\n", member.size());
  answer += size + member + "\r\n0\r\n\r\n";
  EXPECT_EQ(decodedGzip(answer), "<lexordict>gz</lexordict>");
}

TEST(ResponseHandlerInterstitial, OnlyTheFirstLookAtTheFirstBodyPartCounts) {
  const std::string page = "<wml><card><onevent type=\"onenterforward\"><go href=\"x\"/></onevent></card></wml>";
  ResponseHandler h;
  EXPECT_FALSE(h.isOperatorInterstitial());  // no headers yet: not a look
  feed(h, "HTTP/1.1 200 OK\r\nContent-Type: text/vnd.wap.wml\r\n\r\n" + page);
  // This look finds the page and is used up by it, so the same body gives false right after.
  EXPECT_TRUE(h.isOperatorInterstitial());
  EXPECT_FALSE(h.isOperatorInterstitial());
  h.reset();
  // reset allows a new look. The first part holds just the opening wml tag, which is not enough,
  // and the look is spent on it.
  feed(h, "HTTP/1.1 200 OK\r\n\r\n<wml>");
  EXPECT_FALSE(h.isOperatorInterstitial());
  feed(h, page);
  EXPECT_FALSE(h.isOperatorInterstitial());  // arriving in a later block, it is not looked for
}

}  // namespace
}  // namespace lexora
