// The eight request kinds: their templates and the builders that fill them.
//
// Every builder returns the finished request text (UTF-16; the worker turns
// it into UTF-8 when it sends it) or nothing when a value is refused: an
// empty query or key, or a value that would stand unencoded in the request
// line or a header line and holds a control character (CR, LF, ...). Such
// values come from the servers (page-file URL, cookie, page version) or from
// typing (user name), and must never add lines to the request.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lexora {

// The values every request carries about the program and the handset.
struct RequestIdentity {
  std::u16string vendor = u"lexoraweb";  // the settings' vendorCode, as stored
  std::u16string imei;                   // deviceImei(): digits only, maybe empty
  int versionMajor = 1;                  // the settings' program version
  int versionMinor = 0;
  int versionBuild = 0;
};

// The eight usage counters reported with a page update, in report order.
struct ReportedCounters {
  int appLaunch = 0;
  int userInput = 0;
  int indexDisplay = 0;
  int networkQueryTotal = 0;
  int networkQueryForced = 0;
  int voice = 0;
  int suggest = 0;
  int translate = 0;
};

// "vovez.<major>.<minor>.<build>.ppc"
std::u16string dictVersion(const RequestIdentity& identity);
// "&AppLaunch=..&UserInput=..&IndexDisplay=..&NetworkQueryTotal=.."
// "&NetworkQueryForced=..&Voice=..&Suggest=..&Translate=.."
std::u16string statisticsText(const ReportedCounters& counters);

// The template texts, with the host settings already written in.
std::u16string searchTemplate();
std::u16string speechTemplate();
std::u16string translationTemplate();
std::u16string versionCheckTemplate();
std::u16string pageUpdateTemplate();
std::u16string pageFileTemplate();
std::u16string loginTemplate();
std::u16string syncTemplate();

// Search, or more example sentences when `query` is "lj:" + phrase. The
// query is URL-encoded here.
std::optional<std::u16string> buildSearchRequest(std::u16string_view query,
                                                 const RequestIdentity& identity);
// Pronunciation of `speechKey` (URL-encoded here).
std::optional<std::u16string> buildSpeechRequest(std::u16string_view speechKey,
                                                 const RequestIdentity& identity);
// Translation of `input`, line breaks included (URL-encoded here).
std::optional<std::u16string> buildTranslationRequest(std::u16string_view input,
                                                      const RequestIdentity& identity);
std::optional<std::u16string> buildVersionCheckRequest(const RequestIdentity& identity);
// Page update; `pageVersion` is the stored page version text.
std::optional<std::u16string> buildPageUpdateRequest(std::u16string_view pageVersion,
                                                     const RequestIdentity& identity,
                                                     const ReportedCounters& counters,
                                                     bool large);
// Download of one page file named by the full URL of a page-update answer.
std::optional<std::u16string> buildPageFileRequest(std::u16string_view fileUrl);
// Account login with the typed name and the password digest.
std::optional<std::u16string> buildLoginRequest(std::u16string_view userId,
                                                std::u16string_view passwordDigest);
// Wordbook synchronisation: the session cookie and the synchronisation
// document, sent as the body "data=" + document.
std::optional<std::u16string> buildSyncRequest(std::u16string_view cookie,
                                               std::u16string_view document);

}  // namespace lexora
