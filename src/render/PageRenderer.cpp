#include "render/PageRenderer.h"

#include <tinyxml.h>

#include <cstring>
#include <optional>

#include "platform/bounded_buffer.h"
#include "platform/fs.h"
#include "platform/text.h"

namespace lexora {

namespace {

constexpr size_t npos = std::string::npos;

// Placeholders and markers of the template, in the order they stand there.
constexpr std::string_view kPhraseMarker = "$PHRASE";
constexpr std::string_view kPhoneticMarker = "$YINBIAO";
constexpr std::string_view kPhoneticSlot = "<span class=\"yinbiao\">[$YINBIAO]</span>";
constexpr std::string_view kCustomBegin = "<!-- custome-begin -->";
constexpr std::string_view kBasicMarker = "$BASIC_TRANS";
constexpr std::string_view kDivOpen = "<div";
constexpr std::string_view kSimilarMarker = "$SIMILER";
constexpr std::string_view kDivClose = "</div>";
constexpr std::string_view kCustomEnd = "<!-- custome-end -->";
constexpr std::string_view kWebMarker = "$NET_TRANS";
constexpr std::string_view kSentenceStart = "<!-- example-sentence start -->";
constexpr std::string_view kListOpen = "<ol>";
constexpr std::string_view kSentenceMarker = "$SENTENCE";
constexpr std::string_view kListClose = "</ol>";
constexpr std::string_view kMoreLink = "<a href=\"app:lj:more_sentence\">更多例句</a>";
constexpr std::string_view kSentenceEnd = "<!-- example-sentence end -->";
constexpr std::string_view kBodyClose = "</body>";

constexpr std::string_view kAudioLink =
    "&nbsp;&nbsp;<a href = \"app:fy:LX_speech\"><img src=\"audio.gif\"></a>";
constexpr std::string_view kSearchOnlineLink =
    "<p><a href = \"app:cx:LX_search\">查看网络释义</a></p>";
constexpr std::string_view kSentenceItemEnd = "</span></li>";

constexpr char16_t kNotFoundPage16[] =
    u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"/>"
    u"</head><body>无法找到您查找的单词或短语</body></html>";

// Used until a usable template is loaded: every marker in order, nothing
// else but a readable frame.
constexpr std::string_view kBuiltInTemplate =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"/>"
    "</head><body>\r\n<h3>$PHRASE</h3>\r\n"
    "<p><span class=\"yinbiao\">[$YINBIAO]</span></p>\r\n"
    "<!-- custome-begin -->\r\n<ul>$BASIC_TRANS</ul>\r\n"
    "<div><p>相关词汇</p><ul>$SIMILER</ul></div>\r\n<!-- custome-end -->\r\n"
    "<p>网络释义</p><ul>$NET_TRANS</ul>\r\n"
    "<!-- example-sentence start -->\r\n<p>例句</p><ol>\r\n$SENTENCE\r\n</ol>\r\n"
    "<a href=\"app:lj:more_sentence\">更多例句</a>\r\n<!-- example-sentence end -->\r\n"
    "</body></html>";

// Largest phrase or speech key a restored history page keeps, in bytes.
constexpr size_t kMaxRestoredKeyBytes = 127;

// The text of an element: its first child when that is text, else "".
const char* textOf(const TiXmlElement* element) {
  if (!element) return "";
  const char* text = element->GetText();
  return text ? text : "";
}

const TiXmlElement* child(const TiXmlNode* parent, const char* name) {
  return parent ? parent->FirstChildElement(name) : nullptr;
}

// True when any byte has its top bit set (a phrase written in Chinese).
int hasHighByte(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return 1;
  return 0;
}

// Rough nesting depth of an XML text: every start tag counts one level up
// and every end tag one down. It over-counts (comments, CDATA), never
// under-counts, which is all the depth guard needs.
bool nestingWithin(const char* xml, int limit) {
  int depth = 0;
  for (const char* p = xml; *p; ++p) {
    if (*p != '<') continue;
    char next = p[1];
    if (next == '/') {
      if (depth > 0) --depth;
    } else if (next != '!' && next != '?') {
      if (++depth > limit) return false;
    }
  }
  return true;
}

// Parses a reply. TinyXML descends recursively, so replies nested deeper
// than any real reply are refused before they reach it. TinyXML's default
// white-space handling stays: runs of blanks in element text become one.
//
// TinyXML 2.6 skips a multi-byte UTF-8 character by the length its first
// byte announces, even when the text ends inside it, and then reads past the
// terminator. It therefore parses a copy followed by spare zero bytes, where
// such a skip lands on a zero and stops.
bool parseReply(TiXmlDocument& doc, const char* xml) {
  constexpr int kMaxNesting = 200;
  constexpr size_t kSpareZeros = 8;
  if (!xml || !nestingWithin(xml, kMaxNesting)) return false;
  std::string padded(xml);
  padded.append(kSpareZeros, '\0');
  doc.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (doc.Error()) return false;
  const TiXmlElement* root = doc.RootElement();
  return root && std::strcmp(root->Value(), "lexordict") == 0;
}

// Writes `text` for use inside a double-quoted attribute: a quote, the one
// character that could end the attribute early, is written as "&quot;",
// which the viewer turns back into a quote. Everything else stays as the
// server wrote it (its texts come HTML-escaped already).
void appendAttribute(platform::BoundedBuffer& out, std::string_view text) {
  for (char c : text) {
    if (c == '"') out += "&quot;";
    else out += c;
  }
}

// One link that looks `word` up.
void appendLink(platform::BoundedBuffer& out, std::string_view word) {
  out += "<a href = \"app:link:";
  appendAttribute(out, word);
  out += "\">";
  out += word;
  out += "</a>";
}

// Word links: the text cut at every single blank, each part a link, the
// links separated by one blank (two blanks in a row give an empty link).
// Stops once `out` is full; the caller then drops the item.
void appendWordLinks(platform::BoundedBuffer& out, std::string_view text) {
  size_t start = 0;
  while (!out.overflowed()) {
    size_t blank = text.find(' ', start);
    appendLink(out, text.substr(start, blank == npos ? npos : blank - start));
    if (blank == npos) return;
    out += ' ';
    start = blank + 1;
  }
}

// The last line of an offline Chinese entry: every part before a ";" is one
// link followed by "; " (the blanks after the ";" skipped), and what follows
// the last ";" becomes word links.
void appendSemicolonLinks(platform::BoundedBuffer& out, std::string_view text) {
  size_t start = 0;
  for (size_t semi; !out.overflowed() && (semi = text.find(';', start)) != npos;) {
    appendLink(out, text.substr(start, semi - start));
    out += "; ";
    start = semi + 1;
    while (start < text.size() && text[start] == ' ') ++start;
  }
  if (start < text.size()) appendWordLinks(out, text.substr(start));
}

// Collects the items of one list, keeping the page within kMaxPageBytes:
// `room` is what the page may still grow by; an item that does not fit is
// dropped, and so is every item after it.
class ItemList {
public:
  explicit ItemList(size_t room) : text_(room) {}
  platform::BoundedBuffer& text() { return text_; }
  // Starts an item; the caller appends its parts, then calls finish.
  size_t begin() const { return text_.size(); }
  void finish(size_t mark) {
    if (full_ || text_.overflowed()) {
      text_.resize(mark);
      full_ = true;
    }
  }
  size_t size() const { return text_.size(); }

private:
  platform::BoundedBuffer text_;
  bool full_ = false;
};

size_t roomLeft(const std::string& page) {
  return page.size() < PageRenderer::kMaxPageBytes ? PageRenderer::kMaxPageBytes - page.size() : 0;
}

// Appends the "<li>" items of the sentence pairs under `sentences`.
void collectSentences(ItemList& items, const TiXmlElement* sentences) {
  for (const TiXmlElement* pair = child(sentences, "sentence-pair"); pair;
       pair = pair->NextSiblingElement("sentence-pair")) {
    size_t mark = items.begin();
    platform::BoundedBuffer& out = items.text();
    out += "<li>";
    out += textOf(child(pair, "sentence"));
    out += "<br/>";
    out += textOf(child(pair, "sentence-translation"));
    out += kSentenceItemEnd;
    items.finish(mark);
  }
}

// Removes the more-sentences link when the server holds no more sentences:
// the last one in the page, looked for only behind `from` so that a link
// written inside a sentence is never taken for it.
void dropMoreLink(std::string& page, size_t from) {
  size_t at = page.rfind(kMoreLink);
  if (at != npos && at >= from) page.erase(at, kMoreLink.size());
}

// Position of the phonetic placeholder inside its span, looked for behind
// `from`. Taking it from the whole span guarantees the brackets around it.
size_t findPhoneticMarker(const std::string& page, size_t from) {
  size_t slot = page.find(kPhoneticSlot, from);
  return slot == npos ? npos : slot + kPhoneticSlot.find(kPhoneticMarker);
}

// A page being filled from the template. Everything before `cursor` may
// hold inserted text; markers are looked for only behind it.
struct PageFill {
  std::string page;
  size_t cursor;
  PageRenderer::Positions& pos;
};

// Replaces the phrase placeholder by the phrase.
void fillPhrase(PageFill& f, const std::string& phrase) {
  size_t at = f.page.find(kPhraseMarker);
  if (at == npos) return;
  f.page.replace(at, kPhraseMarker.size(), phrase);
  f.pos.phrase = static_cast<long>(at);
  f.cursor = at + phrase.size();
}

// Fills the phonetic placeholder with the element's text, or removes it
// with its brackets when there is no text. Returns where the placeholder
// stood, npos without one.
size_t fillPhonetic(PageFill& f, const TiXmlElement* phonetic) {
  size_t at = findPhoneticMarker(f.page, f.cursor);
  if (at == npos) return npos;
  f.page.erase(at, kPhoneticMarker.size());
  std::string_view text = textOf(phonetic);
  if (!text.empty()) {
    f.page.insert(at, text);
    f.cursor = at + text.size();
    f.pos.phonetic = static_cast<long>(f.cursor + 1);  // behind the "]"
  } else {
    f.page.erase(at - 1, 2);  // "[" and "]": the slot guarantees both
    f.cursor = at - 1;
    f.pos.phonetic = static_cast<long>(f.cursor);
  }
  return at;
}

// Inserts the pronunciation link right behind the phonetic span's "</span>".
void fillAudioLink(PageFill& f) {
  size_t at = std::min(static_cast<size_t>(f.pos.phonetic) + 7, f.page.size());
  f.page.insert(at, kAudioLink);
  f.pos.phonetic = static_cast<long>(at);
  f.cursor = at + kAudioLink.size();
}

// One "<li>" item: the text, or its word links for a Chinese phrase.
void addTextItem(ItemList& items, std::string_view text, int chinese) {
  size_t mark = items.begin();
  items.text() += "<li>";
  if (chinese) appendWordLinks(items.text(), text);
  else items.text() += text;
  items.text() += "</li>";
  items.finish(mark);
}

// Inserts the similar words into their list, or removes the block that
// holds the list when the reply has none.
void fillSimilar(PageFill& f, const TiXmlElement* custom, int chinese, size_t similarAt,
                 size_t blockStart, size_t blockEnd) {
  if (const TiXmlElement* similar = child(custom, "similar-words")) {
    ItemList words(roomLeft(f.page));
    for (const TiXmlElement* s = child(similar, "similar"); s; s = s->NextSiblingElement("similar"))
      addTextItem(words, textOf(s), chinese);
    f.page.insert(similarAt, words.text());
    f.cursor = similarAt + words.size();
  } else if (blockStart != npos && blockEnd != npos && blockStart <= similarAt &&
             blockEnd > similarAt) {
    f.page.erase(blockStart, blockEnd - blockStart);
    f.cursor = blockStart;
  } else {
    f.cursor = similarAt;
  }
  f.pos.similar = static_cast<long>(f.cursor);
}

// Basic translations and similar words, or, without "custom-translation",
// the removal of their whole section.
void fillCustom(PageFill& f, const TiXmlElement* custom, int chinese) {
  size_t sectionFrom = f.cursor;
  size_t basicAt = f.page.find(kBasicMarker, f.cursor);
  if (basicAt == npos) return;
  f.page.erase(basicAt, kBasicMarker.size());
  f.cursor = basicAt;
  size_t similarAt = f.page.find(kSimilarMarker, basicAt);
  if (similarAt == npos) return;
  f.page.erase(similarAt, kSimilarMarker.size());

  if (!custom) {
    size_t begin = f.page.find(kCustomBegin, sectionFrom);
    size_t end = begin == npos ? npos : f.page.find(kCustomEnd, begin);
    if (end != npos) {
      f.page.erase(begin, end + kCustomEnd.size() - begin);
      f.cursor = begin;
    }
    return;
  }
  ItemList basic(roomLeft(f.page));
  for (const TiXmlElement* t = child(custom, "translation"); t; t = t->NextSiblingElement("translation"))
    addTextItem(basic, textOf(child(t, "content")), chinese);
  // The block is found in the template text before the items go in.
  size_t blockStart = f.page.find(kDivOpen, basicAt);
  size_t blockEnd = f.page.find(kDivClose, similarAt);
  f.page.insert(basicAt, basic.text());
  size_t shift = basic.size();
  f.pos.basic = static_cast<long>(basicAt + shift);
  if (blockStart != npos) blockStart += shift;
  if (blockEnd != npos) blockEnd += shift + kDivClose.size();
  f.pos.similarBlockStart = static_cast<long>(blockStart == npos ? 0 : blockStart);
  f.pos.similarBlockEnd = static_cast<long>(blockEnd == npos ? 0 : blockEnd);
  fillSimilar(f, custom, chinese, similarAt + shift, blockStart, blockEnd);
}

// Web translations: "<li>" key ": " translation "</li>" each.
void fillWeb(PageFill& f, const TiXmlElement* web) {
  size_t at = f.page.find(kWebMarker, f.cursor);
  if (at == npos) return;
  f.page.erase(at, kWebMarker.size());
  ItemList items(roomLeft(f.page));
  for (const TiXmlElement* w = child(web, "web-translation"); w;
       w = w->NextSiblingElement("web-translation")) {
    size_t mark = items.begin();
    const TiXmlElement* trans = child(w, "trans");
    items.text() += "<li>";
    items.text() += textOf(child(w, "key"));
    items.text() += ": ";
    items.text() += textOf(trans ? trans->FirstChildElement() : nullptr);
    items.text() += "</li>";
    items.finish(mark);
  }
  f.page.insert(at, items.text());
  f.cursor = at + items.size();
  f.pos.web = static_cast<long>(f.cursor);
}

// Example sentences, and the more-sentences link kept only when the server
// holds more; without "example-sentences" the whole section goes.
void fillSentences(PageFill& f, const TiXmlElement* sentences) {
  size_t sectionFrom = f.cursor;
  if (size_t at = f.page.find(kSentenceMarker, f.cursor); at != npos) {
    f.page.erase(at, std::min(kSentenceMarker.size() + 1, f.page.size() - at));
    f.pos.sentence = f.pos.sentenceListStart = f.pos.sentenceListEnd = static_cast<long>(at);
    if (sentences) {
      ItemList items(roomLeft(f.page));
      collectSentences(items, sentences);
      f.page.insert(at, items.text());
      f.cursor = at + items.size();
      f.pos.sentence = f.pos.sentenceListEnd = static_cast<long>(f.cursor);
    }
  }
  if (sentences) {
    if (!child(sentences, "sentence-count")) dropMoreLink(f.page, f.cursor);
    return;
  }
  size_t begin = f.page.find(kSentenceStart, sectionFrom);
  size_t end = begin == npos ? npos : f.page.find(kSentenceEnd, begin);
  if (end != npos) f.page.erase(begin, end + kSentenceEnd.size() - begin);
}

// The phonetic line of an offline entry: "[" … "]" directly followed by
// the entry's first "<br/>". Its text fills the phonetic placeholder;
// without one the placeholder goes with its brackets. Returns where the line
// walk starts in the entry.
size_t fillOfflinePhonetic(PageFill& f, const std::string& e) {
  size_t open = e.find('['), close = e.find(']'), br = e.find("<br/>");
  bool line = open != npos && close != npos && br != npos && br == close + 1 && open < close;
  size_t at = findPhoneticMarker(f.page, f.cursor);
  if (at != npos) {
    f.page.erase(at, kPhoneticMarker.size());
    if (line) {
      f.page.insert(at, e, open + 1, close - open - 1);
      f.cursor = at + (close - open - 1);
    } else {
      f.page.erase(at - 1, 2);
      f.cursor = at - 1;
    }
    f.pos.phonetic = static_cast<long>(f.cursor);
  }
  return line ? br + 5 : 0;
}

// Removes what follows the similar block up to the character before
// "</body>": the web and sentence sections have no place offline.
void dropOnlineSections(std::string& page, size_t similarAt) {
  size_t blockEnd = page.find(kDivClose, similarAt);
  if (blockEnd == npos) return;
  blockEnd += kDivClose.size();
  size_t body = page.find(kBodyClose, blockEnd);
  if (body != npos && body > blockEnd + 1) page.erase(blockEnd, body - 1 - blockEnd);
}

// The two lists an offline entry fills.
struct EntryLines {
  explicit EntryLines(size_t room) : basic(room), similar(room) {}
  ItemList basic, similar;
  bool starSeen = false;
};

// Walks the entry's lines (segments ending at "<br/>", then the rest): a
// line beginning with "*" is dropped and sends the lines after it to the
// similar list; every other line is one item. For a Chinese phrase a line
// becomes word links, and the rest is first cut at its semicolons.
void walkEntryLines(EntryLines& lines, std::string_view e, int chinese) {
  auto add = [&](std::string_view line, bool last) {
    if (!line.empty() && line[0] == '*') {
      lines.starSeen = true;
      return;
    }
    ItemList& list = lines.starSeen ? lines.similar : lines.basic;
    size_t mark = list.begin();
    list.text() += "<li>";
    if (!chinese) list.text() += line;
    else if (last) appendSemicolonLinks(list.text(), line);
    else appendWordLinks(list.text(), line);
    list.text() += "</li>";
    list.finish(mark);
  };
  size_t walk = 0;
  for (size_t next; (next = e.find("<br/>", walk)) != npos; walk = next + 5)
    add(e.substr(walk, next - walk), false);
  if (walk < e.size()) add(e.substr(walk), true);
}

// Puts the walked lines into the page, followed by the link that asks the
// server for the phrase; without a "*" line the similar block goes. Later
// positions are filled first so that earlier ones stay valid.
void placeEntryLines(PageFill& f, EntryLines& lines, size_t basicAt, size_t similarAt) {
  std::string& page = f.page;
  const size_t shift = lines.basic.size();
  if (lines.starSeen) {
    page.replace(similarAt, kSimilarMarker.size(), lines.similar.text());
    page.insert(similarAt + lines.similar.size(), kSearchOnlineLink);
    page.insert(basicAt, lines.basic.text());
    f.pos.similar = static_cast<long>(similarAt + shift + lines.similar.size());
  } else {
    size_t blockStart = page.find(kDivOpen, basicAt);
    size_t blockEnd = page.find(kDivClose, similarAt);
    if (blockStart != npos && blockEnd != npos && blockStart <= similarAt) {
      page.erase(blockStart, blockEnd + kDivClose.size() - blockStart);
      f.pos.similarBlockStart = static_cast<long>(blockStart + shift);
      f.pos.similarBlockEnd = static_cast<long>(blockEnd + kDivClose.size() + shift);
    }
    page.insert(basicAt, lines.basic.text());
    page.insert(basicAt + shift, kSearchOnlineLink);
  }
  f.pos.basic = static_cast<long>(basicAt + shift);
}

// Checks that every needle stands in `text` in the given order; `at` ends
// behind the last one.
bool findInOrder(std::string_view text, std::initializer_list<std::string_view> needles,
                 size_t& at) {
  for (std::string_view needle : needles) {
    at = text.find(needle, at);
    if (at == npos) return false;
    at += needle.size();
  }
  return true;
}

// Cuts UTF-8 text to at most `limit` bytes without splitting a character.
std::string cutUtf8(std::string text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

}  // namespace

PageRenderer::PageRenderer() = default;

PageRenderer& PageRenderer::instance() {
  static PageRenderer renderer;
  return renderer;
}

const std::string& PageRenderer::notFoundPage() {
  static const std::string page = platform::text::toUtf8(kNotFoundPage16);
  return page;
}

std::string_view PageRenderer::builtInTemplate() { return kBuiltInTemplate; }

// A usable template holds every placeholder and marker in order, two
// characters (the line break) between the sentence placeholder and "</ol>",
// that list as the page's last "<ol>", and one character before "</body>".
// Renders rely on this, so an unusable template is never used.
bool PageRenderer::isUsableTemplate(std::string_view text) {
  size_t at = 0;
  if (!findInOrder(text, {kPhraseMarker, kPhoneticSlot, kCustomBegin, kBasicMarker, kDivOpen,
                          kSimilarMarker, kDivClose, kCustomEnd, kWebMarker, kSentenceStart,
                          kListOpen},
                   at))
    return false;
  size_t lastList = at - kListOpen.size();
  size_t sentence = text.find(kSentenceMarker, at);
  if (sentence == npos || text.rfind(kListOpen) != lastList) return false;
  size_t listEnd = sentence + kSentenceMarker.size() + 2;
  if (listEnd > text.size() || text.compare(listEnd, kListClose.size(), kListClose) != 0) return false;
  at = listEnd;
  if (!findInOrder(text, {kListClose, kMoreLink, kSentenceEnd}, at)) return false;
  size_t body = text.find(kBodyClose, at);
  return body != npos && body > at;
}

const std::string& PageRenderer::activeTemplate() const {
  static const std::string builtIn(kBuiltInTemplate);
  return templateUsable_ ? template_ : builtIn;
}

std::unique_lock<std::recursive_mutex> PageRenderer::lock() const {
  return std::unique_lock<std::recursive_mutex>(mutex_);
}

// The template path comes as the program builds it, with the handset's "\"
// separators, which the platform's file layer maps.
bool PageRenderer::loadTemplate(const std::u16string& path) {
  std::optional<std::string> data = platform::fs::readFile(platform::fs::nativePath(path), kMaxTemplateBytes);
  if (!data || data->empty()) return false;
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  template_.swap(*data);
  templateUsable_ = isUsableTemplate(template_);
  return true;
}

// Fills the template from a search reply. Every marker is looked for only
// behind the text inserted so far (the cursor), so reply text that happens
// to hold a marker is never mistaken for one, and each list is inserted in
// one piece, so a render costs a fixed number of passes over the page.
bool PageRenderer::renderSearchReply(const char* xml) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  speechKey_.clear();
  page_ = notFoundPage();

  TiXmlDocument doc;
  if (!parseReply(doc, xml)) return false;
  const TiXmlElement* root = doc.RootElement();
  const TiXmlElement* phraseElement = child(root, "return-phrase");
  if (!phraseElement) phraseElement = child(root, "original-query");
  if (!phraseElement) return false;

  phrase_ = textOf(phraseElement);
  phraseIsChinese_ = hasHighByte(phrase_);
  PageFill fill{activeTemplate(), 0, pos_};
  fillPhrase(fill, phrase_);
  size_t phoneticAt = fillPhonetic(fill, child(root, "phonetic-symbol"));
  if (const TiXmlElement* speech = child(root, "dictcn-speach")) {
    speechKey_ = textOf(speech);
    if (phoneticAt != npos) fillAudioLink(fill);
  }
  const TiXmlElement* custom = child(root, "custom-translation");
  fillCustom(fill, custom, phraseIsChinese_);
  const TiXmlElement* web = child(root, "lexor-web-dict");
  fillWeb(fill, web);
  fillSentences(fill, child(root, "example-sentences"));

  if (custom || web) page_.swap(fill.page);  // else the not-found page stays
  return true;
}

// Replaces the sentence list of the current page: the list is the page's
// last "<ol>" … "</ol>", and one character (the line break) before "</ol>"
// stays.
bool PageRenderer::renderMoreSentences(const char* xml) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  TiXmlDocument doc;
  if (!parseReply(doc, xml)) return false;
  const TiXmlElement* sentences = child(doc.RootElement(), "example-sentences");

  size_t close = page_.rfind(kListClose);
  size_t open = close == npos ? npos : page_.rfind(kListOpen, close);
  if (!sentences) return true;
  if (open == npos || close == 0) return false;
  size_t start = open + kListOpen.size();
  size_t end = close - 1;
  if (start >= end || end >= page_.size()) return false;

  page_.erase(start, end - start);
  ItemList items(roomLeft(page_));
  collectSentences(items, sentences);
  page_.insert(start, items.text());
  size_t cursor = start + items.size();
  pos_.sentenceListStart = static_cast<long>(start);
  pos_.sentence = pos_.sentenceListEnd = static_cast<long>(cursor);
  if (!child(sentences, "sentence-count")) dropMoreLink(page_, cursor);
  return true;
}

// Fills the template from an offline entry: an optional phonetic line in
// square brackets, basic translations, and after a line beginning with "*"
// the similar words. Offline pages keep no web or sentence section.
bool PageRenderer::renderLocalEntry(const char16_t* entry, const char16_t* word) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  page_.clear();
  phrase_.clear();
  if (!entry) return false;
  phrase_ = platform::text::toUtf8(word ? std::u16string_view(word) : std::u16string_view());
  phraseIsChinese_ = hasHighByte(phrase_);
  const std::string e = platform::text::toUtf8(entry);

  PageFill fill{activeTemplate(), 0, pos_};
  fillPhrase(fill, phrase_);
  size_t walk = fillOfflinePhonetic(fill, e);
  size_t basicAt = fill.page.find(kBasicMarker, fill.cursor);
  size_t similarAt = basicAt == npos ? npos : fill.page.find(kSimilarMarker, basicAt);
  if (similarAt != npos) {
    fill.page.erase(basicAt, kBasicMarker.size());
    similarAt -= kBasicMarker.size();
    dropOnlineSections(fill.page, similarAt);
    EntryLines lines(roomLeft(fill.page) / 2);
    walkEntryLines(lines, std::string_view(e).substr(walk), phraseIsChinese_);
    placeEntryLines(fill, lines, basicAt, similarAt);
  }
  page_.swap(fill.page);  // without the lists the page still shows the phrase
  return true;
}

// Builds the wordbook detail page: the word in bold, its phonetic in the
// phonetic span, and the meaning lines as lists ("*" lines start a new
// list).
bool PageRenderer::renderWordbookEntry(const char16_t* word, const char16_t* phonetic,
                                       const char16_t* meaning) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  if (!word) return false;
  // The phonetic pictures are drawn as tall as the text's line with its
  // baseline: bottom on the text's bottom puts them on the word's baseline.
  std::u16string page =
      u"<html><head></head><body><style type=\"text/css\">.yinbiao {font-family:testFont;"
      u"color:#444444}.normaltext{padding-left:5px;margin-top:4px;}"
      u"img{vertical-align:text-bottom}</style><div><b>";
  page += word;
  page += u"</b>&nbsp;&nbsp;<span class=\"yinbiao\">";
  if (phonetic && std::u16string_view(phonetic) != u"[null]") page += phonetic;
  page += u"</span></div><div class=\"normaltext\"><ul>";

  // Bounded like the entry pages; kMaxPageBytes counts UTF-16 units here.
  const size_t limit = kMaxPageBytes / 2;
  std::u16string_view text = meaning ? std::u16string_view(meaning) : std::u16string_view();
  auto addItem = [&](std::u16string_view segment) {
    if (page.size() + segment.size() + 64 > limit) return;
    page += u"<li>";
    page += segment;
    page += u"</li>";
  };
  size_t start = 0;
  for (size_t br; (br = text.find(u"<br/>", start)) != std::u16string_view::npos; start = br + 5) {
    std::u16string_view segment = text.substr(start, br - start);
    if (!segment.empty() && segment[0] == u'*') {
      if (page.size() + 64 <= limit) page += u"</ul></div><br><div class=\"normaltext\"><ul>";
    } else {
      addItem(segment);
    }
  }
  if (start < text.size()) addItem(text.substr(start));
  page += u"</ul></div></body></html>";
  wordbookPage_.swap(page);
  return true;
}

bool PageRenderer::restorePage(const char16_t* page, const char16_t* word) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  if (!page || !word) return false;
  std::string key = cutUtf8(platform::text::toUtf8(word), kMaxRestoredKeyBytes);
  phrase_ = key;
  speechKey_ = key;
  phraseIsChinese_ = hasHighByte(phrase_);
  page_ = platform::text::toUtf8(page);
  return true;
}

std::string PageRenderer::pageHtml() const {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  return page_;
}

std::string PageRenderer::currentPhrase() const {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  return phrase_;
}

std::string PageRenderer::speechKey() const {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  return speechKey_;
}

std::u16string PageRenderer::wordbookHtml() const {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  return wordbookPage_;
}

bool PageRenderer::phraseIsChinese() const {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  return phraseIsChinese_ != 0;
}

PageRenderer::Positions PageRenderer::positions() const {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  return pos_;
}

}  // namespace lexora
