// The handler of the daily page update and of its two file downloads.
//
// Every answer it receives resets the reported usage counters (they were
// sent with the request), whatever the answer holds. Then, by step:
//  0  the portal's <info><version>N</version><url>…</url><url>…</url></info>:
//     when N is above the local page version, the start page is fetched
//     (page-file request, translation slot, this same handler);
//  1  the start page: saved as UTF-16LE with its byte-order mark under the
//     name its address ends in. Only once it is written do the page version
//     and the start page name change, so a failed download never leaves
//     the settings naming a page that is not there. Then the logo is
//     fetched;
//  2  the logo: saved under "img\" and its name switched once written.
//
// The names come from the server: only a plain file name is accepted (not
// empty, not "." or "..", no "/", "\", ":" or control character; for the
// start page none of the program's own files, for the logo none of the
// program's own pictures), so no answer can make the program write or read
// outside its folder and "img\" or replace its own data. A download whose
// answer is not a success status, or is empty, counts as failed and is not
// saved.
//
// Runs on the worker thread; the worker is set once by the owner page
// before the first request.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "files/ConfigRecord.h"
#include "files/UsageStats.h"
#include "net/NetworkWorker.h"
#include "net/ResponseHandler.h"

namespace lexora {

class PageUpdateHandler : public ResponseHandler {
public:
  static constexpr std::size_t kMaxNameUnits = 31;

  explicit PageUpdateHandler(ConfigRecord& config = programConfig(), UsageStats& stats = programStats());

  // The worker that carries the follow-up downloads.
  void setNetworkWorker(NetworkWorker* worker) { worker_ = worker; }
  int step() const { return step_; }

  void onComplete() override;

  // The part of an address after its last "/", cut to kMaxNameUnits.
  static std::u16string fileNameOf(std::string_view url);
  // A name that stays a file inside the folder it is joined to.
  static bool isPlainFileName(std::u16string_view name);
  // A name of the program's own files beside the start page ("config",
  // "lxdict.lxd", "template.htm", ..., and the temporaries of its saves),
  // compared without regard to case.
  static bool isProgramFileName(std::u16string_view name);
  // A name of the program's own pictures beside the logo in "img\"
  // ("okicon.png", "audio.gif", the phonetic pictures' folder ...), compared
  // without regard to case. The logo itself ("logo.jpg") is not one.
  static bool isProgramPictureName(std::u16string_view name);

private:
  void takeAnnouncement(std::string_view body);
  void takeStartPage(std::string_view body);
  void takeLogo(std::string_view body);
  bool downloadSucceeded() const;
  void queueFile(const std::string& url);

  ConfigRecord& config_;
  UsageStats& stats_;
  std::atomic<NetworkWorker*> worker_{nullptr};
  std::atomic<int> step_{-1};
  // What the announcement named; worker thread only.
  std::string firstUrl_, secondUrl_;
  std::u16string startName_, logoName_;
  int newVersion_ = 0;
};

}  // namespace lexora
