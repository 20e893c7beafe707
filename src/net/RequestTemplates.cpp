/*
 * Builds request texts in two steps: a template function joins the fixed lines with the host
 * settings and leaves `<...>` placeholders, then the matching builder replaces these through
 * RequestText. Text looked up or translated is URL-encoded before it goes in; caller text put
 * unencoded into a request or header line is checked with isSafeLineText first. Placeholder names
 * must be the same in template and builder: a name the template lacks makes the builder return
 * nothing, while one that no builder fills would be sent as it stands. No state is kept between
 * calls.
 */
#include "net/RequestTemplates.h"

#include <string>

#include "net/HostSettings.h"
#include "net/RequestText.h"
#include "net/UrlEncode.h"
#include "platform/text.h"

namespace lexora {
namespace {

// std::to_string yields only ASCII digits and perhaps a minus sign, so copying char by char into
// char16_t is a correct conversion.
std::u16string number(long long v) {
  const std::string s = std::to_string(v);
  return std::u16string(s.begin(), s.end());
}

// Fills the three values every identified request carries, in their order.
bool fillIdentity(RequestText& request, const RequestIdentity& identity) {
  // Both values go in unencoded, so they are checked before anything is filled. An empty IMEI
  // passes and leaves `imei=` without a value.
  if (!isSafeLineText(identity.vendor) || !isSafeLineText(identity.imei)) return false;
  // The version text needs no check, being made of fixed text and integers. A template without one
  // of the three placeholders gives false here.
  return fillPlaceholder(request, u"<vendor>", identity.vendor) &&
         fillPlaceholder(request, u"<imei>", identity.imei) &&
         fillPlaceholder(request, u"<dictVersion>", dictVersion(identity));
}

// Fills one user-text placeholder with its URL-encoded form, then the
// identity. The encoded text holds no CR or LF any more.
std::optional<std::u16string> buildEncoded(std::u16string templ, std::u16string_view placeholder,
                                           std::u16string_view raw, const RequestIdentity& identity) {
  // Works on a copy because urlEncode changes its argument in place and `raw` is only a view of
  // the caller's text.
  std::u16string value(raw);
  urlEncode(value);
  RequestText request(templ);
  if (!fillPlaceholder(request, placeholder, value) || !fillIdentity(request, identity)) return std::nullopt;
  return request.text();
}

}  // namespace

// Versions 1, 0 and 0 give `vovez.1.0.0.ppc`.
std::u16string dictVersion(const RequestIdentity& identity) {
  return u"vovez." + number(identity.versionMajor) + u"." + number(identity.versionMinor) + u"." +
         number(identity.versionBuild) + u".ppc";
}

// The text starts with `&` because the page-update template puts `<Statistics>` right behind the
// `keyfrom` value. A counter of zero is still written, as in `&Voice=0`.
std::u16string statisticsText(const ReportedCounters& c) {
  return u"&AppLaunch=" + number(c.appLaunch) + u"&UserInput=" + number(c.userInput) +
         u"&IndexDisplay=" + number(c.indexDisplay) + u"&NetworkQueryTotal=" + number(c.networkQueryTotal) +
         u"&NetworkQueryForced=" + number(c.networkQueryForced) + u"&Voice=" + number(c.voice) +
         u"&Suggest=" + number(c.suggest) + u"&Translate=" + number(c.translate);
}

// The leading std::u16string makes each `+` a string concatenation. The gzip offered here is
// undone by ResponseHandler::onComplete.
std::u16string searchTemplate() {
  return std::u16string(u"GET http://") + kDictionaryHost +
         u":80/search?q=<reqword>&doctype=xml&vendor=<vendor>&imei=<imei>&keyfrom=<dictVersion>"
         u"&xmlVersion=m1.0.default HTTP/1.1\r\n"
         u"Content-Length: 0\r\n"
         u"Host: " + kDictionaryHost + u"\r\n"
         u"Accept-Encoding: gzip\r\n"
         u"Connection: Keep-Alive\r\n\r\n";
}

// Unlike the search template, this one does not offer gzip.
std::u16string speechTemplate() {
  return std::u16string(u"GET http://") + kDictionaryHost +
         u"/speech?audio=<speech>&vendor=<vendor>&imei=<imei>&keyfrom=<dictVersion> HTTP/1.1\r\n"
         u"Content-Length: 0\r\n"
         u"Host: " + kDictionaryHost + u"\r\n"
         u"Connection: Keep-Alive\r\n\r\n";
}

std::u16string translationTemplate() {
  return std::u16string(u"GET http://") + kTranslationHost +
         u":80/translate?i=<input>&vendor=<vendor>&doctype=xml&imei=<imei>&keyfrom=<dictVersion> HTTP/1.1\r\n"
         u"Content-Length: 0\r\n"
         u"Host: " + kTranslationHost + u"\r\n"
         u"Accept-Encoding: gzip\r\n"
         u"Connection: Keep-Alive\r\n\r\n";
}

std::u16string versionCheckTemplate() {
  return std::u16string(u"GET http://") + kPortalHost +
         u"/softupdate?vender=<vendor>&imei=<imei>&keyfrom=<dictVersion> HTTP/1.1\r\n"
         u"Content-Length: 0\r\n"
         u"Host:" + kPortalHost + u"\r\n"
         u"Accept-Encoding: gzip\r\n"
         u"Connection: Keep-Alive\r\n\r\n";
}

// `<Statistics>` has no `&` before it, since its value brings its own.
std::u16string pageUpdateTemplate() {
  return std::u16string(u"GET http://") + kPortalHost +
         u"/pageupdate?vendor=<vendor>&localVersion=<version>&imei=<imei>&keyfrom=<dictVersion>"
         u"<Statistics>&large=<large> HTTP/1.1\r\n"
         u"Content-Length: 0\r\n"
         u"Host: " + kPortalHost + u"\r\n"
         u"Accept-Encoding: gzip\r\n"
         u"Connection: Keep-Alive\r\n\r\n";
}

std::u16string pageFileTemplate() {
  return std::u16string(u"GET <file> HTTP/1.1\r\n"
                        u"Content-Length: 0\r\n"
                        u"Host: ") + kTranslationHost + u"\r\n"
         u"Accept-Encoding: gzip\r\n"
         u"Connection: Keep-Alive\r\n\r\n";
}

// Holds no identity placeholders, so its builder must not call fillIdentity, which would fail.
std::u16string loginTemplate() {
  return std::u16string(u"GET /services/userlogin?username=<user_id>&password=<password>&type=1"
                        u"&product=search HTTP/1.1\r\n"
                        u"Host: ") + kAccountHost + u"\r\n"
         u"Accept: */*\r\n"
         u"Content-Type: application/x-www-form-urlencoded\r\n"
         u"User-Agent: OGBRdij\r\n"
         u"Connection: Keep-Alive\r\n\r\n";
}

// The blank line after the cookie ends the header section; the body is appended directly behind
// it.
std::u16string syncTemplate() {
  return std::u16string(u"POST /wordbook/api HTTP/1.1\r\n"
                        u"Host: ") + kDictionaryHost + u"\r\n"
         u"Accept: */*\r\n"
         u"Accept-Encoding: gzip\r\n"
         u"Content-Type: application/x-www-form-urlencoded\r\n"
         u"User-Agent: RiveZavaRER\r\n"
         u"Content-Length: <content_length>\r\n"
         u"Connection: Keep-Alive\r\n"
         u"Cookie: CRVS_SESS=<cookie>\r\n\r\n";
}

std::optional<std::u16string> buildSearchRequest(std::u16string_view query, const RequestIdentity& identity) {
  if (query.empty()) return std::nullopt;
  return buildEncoded(searchTemplate(), u"<reqword>", query, identity);
}

std::optional<std::u16string> buildSpeechRequest(std::u16string_view speechKey, const RequestIdentity& identity) {
  if (speechKey.empty()) return std::nullopt;
  return buildEncoded(speechTemplate(), u"<speech>", speechKey, identity);
}

// Empty input is not refused here, unlike an empty query or speech key; it yields a request with
// an empty `i=`.
std::optional<std::u16string> buildTranslationRequest(std::u16string_view input, const RequestIdentity& identity) {
  return buildEncoded(translationTemplate(), u"<input>", input, identity);
}

std::optional<std::u16string> buildVersionCheckRequest(const RequestIdentity& identity) {
  RequestText request(versionCheckTemplate());
  if (!fillIdentity(request, identity)) return std::nullopt;
  return request.text();
}

// The page version goes first, then the identity, the counters and the
// large-screen flag.
std::optional<std::u16string> buildPageUpdateRequest(std::u16string_view pageVersion,
                                                     const RequestIdentity& identity,
                                                     const ReportedCounters& counters, bool large) {
  // The page version is inserted unencoded, hence the check. An empty version passes.
  if (!isSafeLineText(pageVersion)) return std::nullopt;
  RequestText request(pageUpdateTemplate());
  if (!fillPlaceholder(request, u"<version>", pageVersion) || !fillIdentity(request, identity) ||
      !fillPlaceholder(request, u"<Statistics>", statisticsText(counters)) ||
      !fillPlaceholder(request, u"<large>", large ? u"true" : u"false")) {
    return std::nullopt;
  }
  return request.text();
}

// The URL is sent character for character; one with a blank or a control
// character would change the request line, so it is refused.
std::optional<std::u16string> buildPageFileRequest(std::u16string_view fileUrl) {
  // isSafeLineText refuses characters below U+0020 but lets the blank itself through, so the blank
  // needs its own test.
  if (fileUrl.empty() || !isSafeLineText(fileUrl) || fileUrl.find(u' ') != std::u16string_view::npos) {
    return std::nullopt;
  }
  RequestText request(pageFileTemplate());
  if (!fillPlaceholder(request, u"<file>", fileUrl)) return std::nullopt;
  return request.text();
}

std::optional<std::u16string> buildLoginRequest(std::u16string_view userId, std::u16string_view passwordDigest) {
  // Name and digest are inserted as given, without URL encoding. Empty values pass this check.
  if (!isSafeLineText(userId) || !isSafeLineText(passwordDigest)) return std::nullopt;
  RequestText request(loginTemplate());
  if (!fillPlaceholder(request, u"<user_id>", userId) || !fillPlaceholder(request, u"<password>", passwordDigest)) {
    return std::nullopt;
  }
  return request.text();
}

// Content-Length counts the UTF-8 bytes of "data=" + document, the same
// conversion the worker applies when it sends the text.
std::optional<std::u16string> buildSyncRequest(std::u16string_view cookie, std::u16string_view document) {
  if (!isSafeLineText(cookie)) return std::nullopt;
  // The 5 is the byte length of `data=`. A document of the single letter é takes 2 bytes in UTF-8,
  // so the header says 7, although the body has only 6 UTF-16 units.
  const std::size_t bodyBytes = platform::text::toUtf8(document).size() + 5;
  RequestText request(syncTemplate());
  if (!fillPlaceholder(request, u"<cookie>", cookie) ||
      !fillPlaceholder(request, u"<content_length>", number(static_cast<long long>(bodyBytes)))) {
    return std::nullopt;
  }
  // The body is appended, not filled in, so placeholder-like text in the document stays unchanged.
  // It may hold line breaks, as it stands after the header section. Changing this prefix means
  // changing the 5 above.
  request.append(u"data=");
  request.append(document);
  return request.text();
}

}  // namespace lexora
