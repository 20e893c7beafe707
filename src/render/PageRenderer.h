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
// renderer's own lock, so no two renders overlap, and every result is a value
// of the caller's own: a page taken on one thread stays whole however soon
// the other thread renders the next.
#pragma once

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

  // Accessors: copies taken under the lock (UTF-8, the wordbook page UTF-16).
  std::string pageHtml() const;
  std::string currentPhrase() const;
  std::string speechKey() const;
  std::u16string wordbookHtml() const;
  bool phraseIsChinese() const;
  Positions positions() const;

  // Holds the renderer's lock for a caller that reads several accessors in a
  // row (or renders and then reads) while the other thread may render.
  std::unique_lock<std::recursive_mutex> lock() const;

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
