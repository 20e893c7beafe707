// Builds the HTML entry pages the user sees.
//
// One process-wide renderer fills the page template ("template.htm") from the
// dictionary server's XML reply to a search or from an offline dictionary
// entry, patches the current page when more example sentences arrive, and
// builds the simpler page of a wordbook entry. It reads the template file and
// nothing else; pages go to the HTML view host, which adds the phonetic
// pictures.
//
// Threads: server replies are rendered on the network worker thread, offline
// and wordbook pages on the window thread. Every operation takes the
// renderer's own lock, so no two renders overlap. Pointers returned by the
// accessors stay valid until the next render operation from any thread, so a
// page that crosses to the other thread travels as a copy of its own: see
// copyPageForHandOver.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace lexora {

class PageRenderer {
public:
  // Upper bound of a rendered page: list items stop being added once the
  // page would grow past it (word links make a reply's text up to about
  // fifteen times longer, so the bound keeps a hostile reply in check).
  static constexpr size_t kMaxPageBytes = 16u << 20;
  // Largest template file accepted.
  static constexpr size_t kMaxTemplateBytes = 1u << 20;

  // Byte offsets into the page noted by the last render (valid only while
  // nothing else changes the page).
  struct Positions {
    long phrase = 0, phonetic = 0, basic = 0, web = 0, sentence = 0, similar = 0;
    long sentenceListStart = 0, sentenceListEnd = 0;
    long similarBlockStart = 0, similarBlockEnd = 0;
  };

  PageRenderer();
  PageRenderer(const PageRenderer&) = delete;
  PageRenderer& operator=(const PageRenderer&) = delete;

  // The one renderer of the program, made on first use.
  static PageRenderer& instance();

  // Reads the template file (path with "\" or "/" separators). True when at
  // least one byte was read; a missing, empty or oversized file keeps the
  // template held before.
  bool loadTemplate(const std::u16string& path);

  // Fills the template from a search reply. True when the reply names a
  // phrase; otherwise the page is the not-found page.
  bool renderSearchReply(const char* xml);

  // Replaces the example sentences of the current page by those of a
  // more-sentences reply. True when the page was patched or the reply holds
  // no sentences.
  bool renderMoreSentences(const char* xml);

  // Fills the template from an offline entry whose lines are separated by
  // "<br/>". False (and an empty page) without entry text.
  bool renderLocalEntry(const char16_t* entry, const char16_t* word);

  // Builds the wordbook detail page. False, page unchanged, without a word.
  bool renderWordbookEntry(const char16_t* word, const char16_t* phonetic,
                           const char16_t* meaning);

  // Makes a page from the history current again. False when either is null.
  bool restorePage(const char16_t* page, const char16_t* word);

  // Accessors: pointers into the renderer's strings, valid until the next
  // render operation.
  const char* pageHtml() const;
  const char* currentPhrase() const;
  const char* speechKey() const;
  const char16_t* wordbookHtml() const;
  int phraseIsChinese() const;
  Positions positions() const;

  // Holds the renderer's lock for a caller that reads several accessors in a
  // row while the other thread may render.
  std::unique_lock<std::recursive_mutex> lock() const;

  // A NUL-terminated copy of the current page, taken under the lock, for the
  // page-ready message: the sender releases it into the message and the
  // receiver frees it with releaseHandedOverPage once it has shown it. This
  // keeps the page valid however soon the next render runs.
  std::unique_ptr<char[]> copyPageForHandOver() const;
  static void releaseHandedOverPage(char* page);

  // The fixed page shown when a search found nothing (UTF-8).
  static const std::string& notFoundPage();

  // The page used while no usable template is loaded (it has every marker).
  static std::string_view builtInTemplate();

  // True when `text` holds every placeholder and marker, in order.
  static bool isUsableTemplate(std::string_view text);

private:
  // The template a render starts from: the loaded one when usable, else the
  // built-in one.
  const std::string& activeTemplate() const;

  mutable std::recursive_mutex mutex_;
  std::string template_;
  bool templateUsable_ = false;
  std::string phrase_;
  std::string page_;
  std::string speechKey_;
  std::u16string wordbookPage_;
  int phraseIsChinese_ = 0;
  Positions pos_;
};

}  // namespace lexora
