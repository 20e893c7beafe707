// Request texts compared byte for byte with what must go on the wire, and
// the escaping rules of urlEncode.
#include <gtest/gtest.h>

#include <string>

#include "net/RequestTemplates.h"
#include "net/RequestText.h"
#include "net/UrlEncode.h"
#include "platform/text.h"

namespace lexora {
namespace {

using platform::text::toUtf16;
using platform::text::toUtf8;

// Takes the text by value because urlEncode rewrites its argument in place. The result then goes
// through toUtf8, as whole requests do in the tests below, so units that urlEncode leaves alone
// show up as their UTF-8 bytes.
std::string encoded(std::u16string text) {
  urlEncode(text);
  return toUtf8(text);
}

struct EncodeCase {
  const char16_t* input;
  const char* expected;
};

// The table fixes both sides of the rule, what is escaped and what passes through. A bare & would
// end the parameter and a bare % would read as the start of an escape, so both are escaped, while
// + ? # = / and : stay. An input of %25 becomes %2525, so a text must be encoded once and not
// twice.
TEST(UrlEncode, EscapesExactlyTheListedUnits) {
  const EncodeCase cases[] = {
      {u"a b&c%", "a%20b%26c%25"},
      {u"你好", "%e4%bd%a0%e5%a5%bd"},
      {u"café", "caf\xc3\xa9"},  // U+00E9 is left for the UTF-8 conversion of the request
      {u"a\r\nb", "a%0D%0Ab"},
      {u"a\rb", "a%0Db"},        // a lone CR or LF cannot split the line either
      {u"a\nb", "a%0Ab"},
      {u"a\n\rb", "a%0A%0Db"},
      {u"a+b", "a+b"},
      {u"who?", "who?"},
      {u"#=/:<>\"'", "#=/:<>\"'"},
      {u"lj:take off", "lj:take%20off"},
      {u"a\u00A0b", "a%20b"},
      {u"\u0100\u0101", "\xc4\x80%c4%81"},  // U+0100 stays, U+0101 is escaped
      {u"%25", "%2525"},
      {u"\U0001F600", "%f0%9f%98%80"},      // a surrogate pair: the character's four bytes
      {u"x\xD800y", "x%ef%bf%bdy"},         // a lone surrogate: U+FFFD
      {u"", ""},
  };
  // The input is printed on failure because the cases carry no names.
  for (const EncodeCase& c : cases) {
    EXPECT_EQ(encoded(c.input), c.expected) << toUtf8(c.input);
  }
}

// The first call puts the second placeholder's own name where the first stood. The second call
// must pass over that inserted text and fill the template's placeholder after &v=, and the third
// finds nothing left although the name still occurs in the request. Without this a user's query
// could take the place of a later value.
TEST(RequestText, InsertedTextIsNeverSearchedAgain) {
  RequestText request(u"q=<a>&v=<b>");
  EXPECT_TRUE(fillPlaceholder(request, u"<a>", u"<b>"));
  EXPECT_TRUE(fillPlaceholder(request, u"<b>", u"x"));
  EXPECT_EQ(request.text(), u"q=<b>&v=x");
  EXPECT_FALSE(fillPlaceholder(request, u"<b>", u"y"));
}

// The version and vendor keep their defaults, which the expected texts below show as 1.0.0 and
// lexoraweb.
RequestIdentity identity() {
  RequestIdentity id;
  id.imei = u"352099001761481";
  return id;
}

TEST(RequestTemplates, SearchOnTheWire) {
  // The result is dereferenced without a check, so the inputs compared this way must be ones the
  // builder accepts.
  EXPECT_EQ(toUtf8(*buildSearchRequest(u"a b&c%", identity())),
            "GET http://dict.lexora.test:80/search?q=a%20b%26c%25&doctype=xml&vendor=lexoraweb"
            "&imei=352099001761481&keyfrom=vovez.1.0.0.ppc&xmlVersion=m1.0.default HTTP/1.1\r\n"
            "Content-Length: 0\r\nHost: dict.lexora.test\r\nAccept-Encoding: gzip\r\n"
            "Connection: Keep-Alive\r\n\r\n");
  // A query that looks like a placeholder reaches the server unchanged.
  EXPECT_NE(toUtf8(*buildSearchRequest(u"<vendor>", identity())).find("q=<vendor>&doctype"), std::string::npos);
  // The colon stays and the blank becomes %20 within the same value, so a prefixed query keeps its
  // prefix.
  EXPECT_NE(toUtf8(*buildSearchRequest(u"lj:take off", identity())).find("?q=lj:take%20off&"), std::string::npos);
  // The accented letter leaves urlEncode as one unit and becomes the two bytes c3 a9 in toUtf8.
  EXPECT_NE(toUtf8(*buildSearchRequest(u"café", identity())).find("?q=caf\xc3\xa9&"), std::string::npos);
  // An empty query gives no request at all, so a caller has to test the result before using it.
  EXPECT_FALSE(buildSearchRequest(u"", identity()));
}

TEST(RequestTemplates, SpeechAndTranslationOnTheWire) {
  RequestIdentity id = identity();
  id.imei.clear();  // an unreadable IMEI still sends the request
  // Three different numbers show the order in which they are joined: 2, 3 and 45 give
  // vovez.2.3.45.ppc.
  id.versionMajor = 2;
  id.versionMinor = 3;
  id.versionBuild = 45;
  // Unlike the search request, this one names no port and does not ask for gzip.
  EXPECT_EQ(toUtf8(*buildSpeechRequest(u"hello", id)),
            "GET http://dict.lexora.test/speech?audio=hello&vendor=lexoraweb&imei=&keyfrom=vovez.2.3.45.ppc"
            " HTTP/1.1\r\nContent-Length: 0\r\nHost: dict.lexora.test\r\nConnection: Keep-Alive\r\n\r\n");
  // The line break in the text becomes %0D%0A, so the request line stays one line.
  EXPECT_EQ(toUtf8(*buildTranslationRequest(u"a\r\nb", identity())),
            "GET http://fanyi.lexora.test:80/translate?i=a%0D%0Ab&vendor=lexoraweb&doctype=xml"
            "&imei=352099001761481&keyfrom=vovez.1.0.0.ppc HTTP/1.1\r\n"
            "Content-Length: 0\r\nHost: fanyi.lexora.test\r\nAccept-Encoding: gzip\r\n"
            "Connection: Keep-Alive\r\n\r\n");
  // Empty text is refused, whereas the empty IMEI above was accepted.
  EXPECT_FALSE(buildSpeechRequest(u"", id));
}

TEST(RequestTemplates, VersionCheckAndPageUpdateOnTheWire) {
  EXPECT_EQ(toUtf8(*buildVersionCheckRequest(identity())),
            "GET http://portal.lexora.test/softupdate?vender=lexoraweb&imei=352099001761481"
            "&keyfrom=vovez.1.0.0.ppc HTTP/1.1\r\nContent-Length: 0\r\nHost:portal.lexora.test\r\n"
            "Accept-Encoding: gzip\r\nConnection: Keep-Alive\r\n\r\n");
  // An empty counter set is sent as eight zeros and not left out, and the last argument becomes
  // large=true.
  EXPECT_EQ(toUtf8(*buildPageUpdateRequest(u"1", identity(), {}, true)),
            "GET http://portal.lexora.test/pageupdate?vendor=lexoraweb&localVersion=1&imei=352099001761481"
            "&keyfrom=vovez.1.0.0.ppc&AppLaunch=0&UserInput=0&IndexDisplay=0&NetworkQueryTotal=0"
            "&NetworkQueryForced=0&Voice=0&Suggest=0&Translate=0&large=true HTTP/1.1\r\n"
            "Content-Length: 0\r\nHost: portal.lexora.test\r\nAccept-Encoding: gzip\r\n"
            "Connection: Keep-Alive\r\n\r\n");
  // Each counter under its own name.
  const ReportedCounters counters{1, 2, 3, 4, 5, 6, 7, 8};
  // Eight different values make a swap of two counters visible, which the zeros above could not
  // show.
  EXPECT_NE(toUtf8(*buildPageUpdateRequest(u"7", identity(), counters, false))
                .find("&AppLaunch=1&UserInput=2&IndexDisplay=3&NetworkQueryTotal=4&NetworkQueryForced=5"
                      "&Voice=6&Suggest=7&Translate=8&large=false HTTP/1.1\r\n"),
            std::string::npos);
}

TEST(RequestTemplates, PageFileLoginAndSyncOnTheWire) {
  EXPECT_EQ(toUtf8(*buildPageFileRequest(u"http://m.lexora.test/p/index2.htm")),
            "GET http://m.lexora.test/p/index2.htm HTTP/1.1\r\nContent-Length: 0\r\n"
            "Host: fanyi.lexora.test\r\nAccept-Encoding: gzip\r\nConnection: Keep-Alive\r\n\r\n");
  // The percent sign in li%lei arrives as it is, so login values do not go through the escaping
  // that a query gets.
  EXPECT_EQ(toUtf8(*buildLoginRequest(u"li%lei", u"0c9669ec677a29edba9daea8a68227df")),
            "GET /services/userlogin?username=li%lei&password=0c9669ec677a29edba9daea8a68227df&type=1"
            "&product=search HTTP/1.1\r\nHost: account.lexora.test\r\nAccept: */*\r\n"
            "Content-Type: application/x-www-form-urlencoded\r\nUser-Agent: OGBRdij\r\n"
            "Connection: Keep-Alive\r\n\r\n");
  const std::u16string document(100, u'x');
  // The length 105 is the 5 bytes of data= plus the 100 of the document. For the one-character
  // document further down, its three UTF-8 bytes give 5 + 3 = 8.
  EXPECT_EQ(toUtf8(*buildSyncRequest(u"abc123", document)),
            "POST /wordbook/api HTTP/1.1\r\nHost: dict.lexora.test\r\nAccept: */*\r\n"
            "Accept-Encoding: gzip\r\nContent-Type: application/x-www-form-urlencoded\r\n"
            "User-Agent: RiveZavaRER\r\nContent-Length: 105\r\nConnection: Keep-Alive\r\n"
            "Cookie: CRVS_SESS=abc123\r\n\r\ndata=" + std::string(100, 'x'));
  // The length counts UTF-8 bytes, not UTF-16 units.
  EXPECT_NE(toUtf8(*buildSyncRequest(u"c", u"你")).find("Content-Length: 8\r\n"), std::string::npos);
}

// A control character in one of these values could end its line and begin another. The builders
// answer with no request at all; they do not strip the character and go on.
TEST(RequestTemplates, RefusesValuesThatWouldAddLines) {
  // Tab and U+007F are listed too, so the refusal reaches beyond CR and LF.
  const std::u16string bad[] = {u"http://x/a\r\nHost: evil", u"http://x/\n", u"a\tb", u"\x7f"};
  for (const std::u16string& v : bad) {
    EXPECT_FALSE(buildPageFileRequest(v));
    EXPECT_FALSE(buildLoginRequest(v, u"d"));
    EXPECT_FALSE(buildLoginRequest(u"u", v));
    EXPECT_FALSE(buildSyncRequest(v, u"<doc/>"));
    EXPECT_FALSE(buildPageUpdateRequest(v, identity(), {}, false));
    RequestIdentity id = identity();
    // The vendor comes in through the identity and not as an argument of its own, and it is
    // checked as well.
    id.vendor = v;
    EXPECT_FALSE(buildVersionCheckRequest(id));
  }
  // A blank would end the address early, since blanks separate the parts of the request line.
  EXPECT_FALSE(buildPageFileRequest(u"http://x/a b"));
  EXPECT_FALSE(buildPageFileRequest(u""));
}

}  // namespace
}  // namespace lexora
